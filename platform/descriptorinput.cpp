/*
 * Serves an istream from a descriptor through a 64 KiB buffer that underflow() refills by one read
 * each time. The seeks move the descriptor itself and drop what was buffered. A failed read keeps
 * its errno and ends the stream as at end of file. After close() the descriptor is -1, and every
 * later read and seek fails.
 */
#include "platform/descriptorinput.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t bufferSize = 1 << 16;

} // namespace

DescriptorInput::Buffer::Buffer(int descriptor) : descriptor(descriptor), buffer(bufferSize)
{
    setg(buffer.data(), buffer.data(), buffer.data());
}

// Retries reads that a signal interrupted; for any other failure only the first errno is kept, so
// readError() names the earliest cause.
std::streamsize DescriptorInput::Buffer::readSome(char* bytes, std::streamsize count)
{
    for (;;) {
        const ssize_t got = ::read(descriptor, bytes, std::size_t(count));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            if (error == 0)
                error = errno;
            return -1;  // the stream fails as at the end; the reader then fails the load
        }
    }
}

DescriptorInput::Buffer::int_type DescriptorInput::Buffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // A closed stream reads as at its end; a read of 0 bytes leaves the buffer empty, so this
    // answers end of file.
    const std::streamsize got = descriptor >= 0 ? readSome(buffer.data(), std::streamsize(buffer.size())) : -1;
    if (got <= 0)
        return traits_type::eof();
    setg(buffer.data(), buffer.data(), buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

// Large reads go from the file to the caller without passing through the buffer.
std::streamsize DescriptorInput::Buffer::xsgetn(char* bytes, std::streamsize count)
{
    // Bytes already buffered are taken first so that none is skipped. A remainder shorter than the
    // buffer comes through refills, a longer one by direct reads. Example: 100000 wanted with
    // 10000 buffered gives 10000 copied, then a direct read for the other 90000.
    std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
    std::memcpy(bytes, gptr(), std::size_t(done));
    gbump(int(done));
    while (done < count && descriptor >= 0) {
        if (count - done < std::streamsize(buffer.size())) {
            if (traits_type::eq_int_type(underflow(), traits_type::eof()))
                break;
            const std::streamsize taken = std::min<std::streamsize>(count - done, egptr() - gptr());
            std::memcpy(bytes + done, gptr(), std::size_t(taken));
            gbump(int(taken));
            done += taken;
            continue;
        }
        const std::streamsize got = readSome(bytes + done, count - done);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

DescriptorInput::Buffer::pos_type DescriptorInput::Buffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                                   std::ios_base::openmode)
{
    if (descriptor < 0)
        return pos_type(off_type(-1));
    // The descriptor stands past the buffered bytes not yet taken, so the reader's position is the
    // descriptor's minus these: at 65536 with 1000 unread, tellg() gives 64536.
    const off_type unread = egptr() - gptr();
    if (direction == std::ios_base::cur) {
        const off_t here = ::lseek(descriptor, 0, SEEK_CUR);
        if (here < 0)
            return pos_type(off_type(-1));
        if (offset == 0)
            return pos_type(off_type(here) - unread);  // tellg(): where the reader stands
        // A relative seek is made absolute from the reader's position, because the buffer is
        // dropped below.
        offset += off_type(here) - unread;
        direction = std::ios_base::beg;
    }
    const off_t reached = ::lseek(descriptor, off_t(offset), direction == std::ios_base::end ? SEEK_END : SEEK_SET);
    if (reached < 0)
        return pos_type(off_type(-1));
    setg(buffer.data(), buffer.data(), buffer.data());
    return pos_type(off_type(reached));
}

DescriptorInput::Buffer::pos_type DescriptorInput::Buffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

DescriptorInput::DescriptorInput(int openDescriptor) : std::istream(nullptr), input(openDescriptor)
{
    rdbuf(&input);
}

DescriptorInput::~DescriptorInput()
{
    close();
}

void DescriptorInput::close()
{
    if (input.descriptor >= 0)
        ::close(input.descriptor);
    input.descriptor = -1;
}
