#include "platform/descriptorbuffer.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr std::size_t bufferSize = 1 << 16;

} // namespace

DescriptorBuffer::DescriptorBuffer() : buffer(bufferSize)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

bool DescriptorBuffer::writeBuffered()
{
    writeAll(pbase(), pptr());
    // What could not be written is dropped: the stream has failed and the file will not be used.
    setp(buffer.data(), buffer.data() + buffer.size());
    return firstError == 0;
}

bool DescriptorBuffer::writeAll(const char* next, const char* end)
{
    while (next < end && firstError == 0) {
        const ssize_t written = ::write(descriptor, next, std::size_t(end - next));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            firstError = written < 0 ? errno : EIO;
        else
            next += written;
    }
    return firstError == 0;
}

// The data file's writer hands over pieces as large as this buffer: those go to the file as they
// are, without a copy.
std::streamsize DescriptorBuffer::xsputn(const char* bytes, std::streamsize count)
{
    if (count < epptr() - pptr())
        return std::streambuf::xsputn(bytes, count);
    if (!writeBuffered() || !writeAll(bytes, bytes + count))
        return 0;
    return count;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type character)
{
    if (!writeBuffered())
        return traits_type::eof();
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int DescriptorBuffer::sync()
{
    return writeBuffered() ? 0 : -1;
}
