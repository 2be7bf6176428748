/*
 * Holds the stream set-up, window refilling and string search behind the inline reads. Reads work
 * on the window `bytes` at `pos`; when it runs short, refill moves the unread tail to the buffer's
 * front, widening the buffer if needed, and reads more, which resets pos to 0 and ends any earlier
 * string view.
 */
#include "database/bytereader.h"

#include "platform/wordbytes.h"

#include <algorithm>
#include <cstring>
#include <istream>

ByteReader::ByteReader(std::istream& in, std::size_t window)
    : source(&in), buffer(std::make_unique_for_overwrite<char[]>(window)), capacity(window)
{
    // The size to the end only bounds remaining(); a stream that cannot seek leaves streamLeft 0,
    // and clear plus the seek back restore the position after a failed seek.
    const auto start = in.tellg();
    if (start != std::streampos(-1) && in.seekg(0, std::ios::end)) {
        const auto end = in.tellg();
        if (end != std::streampos(-1) && end > start)
            streamLeft = std::size_t(end - start);
    }
    in.clear();
    in.seekg(start);
}

ByteReader::~ByteReader() = default;

bool ByteReader::refill(std::size_t count)
{
    if (!source)
        return false;
    const std::size_t kept = bytes.size() - pos;
    if (kept + count > capacity) {
        // With 64 KB capacity, 60 KB kept and 10 KB wanted, the buffer grows to 128 KB.
        const std::size_t wider = std::max(2 * capacity, kept + count);
        auto widened = std::make_unique_for_overwrite<char[]>(wider);
        if (kept > 0)
            std::memcpy(widened.get(), bytes.data() + pos, kept);
        buffer = std::move(widened);
        capacity = wider;
    } else if (kept > 0) {
        std::memmove(buffer.get(), bytes.data() + pos, kept);
    }
    source->read(buffer.get() + kept, std::streamsize(capacity - kept));
    const auto got = std::size_t(source->gcount());
    streamLeft -= std::min(streamLeft, got);
    bytes = std::string_view(buffer.get(), kept + got);
    pos = 0;
    // A read that brings no new bytes, or not enough for count, fails.
    return got > 0 && bytes.size() >= count;
}

std::string_view ByteReader::readString()
{
    if (hasFailed)
        return {};
    // Eight bytes at a time while none of them is 0, gathering the high bits on the way.
    std::uint64_t seen = 0;
    std::size_t end = pos;
    for (;;) {
        bool found = false;
        while (bytes.size() - end >= wordBytes) {
            const std::uint64_t word = loadWord(bytes.data() + end);
            if (const std::uint64_t zeros = zeroByteMarks(word)) {
                const std::size_t before = firstMarkedByte(zeros);
                seen |= firstBytesOf(word, before);
                end += before;
                found = true;
                break;
            }
            seen |= word;
            end += wordBytes;
        }
        if (!found)
            while (end < bytes.size() && bytes[end] != '\0')
                seen |= std::uint8_t(bytes[end++]);
        if (end < bytes.size())
            break;
        // No 0 byte in the window: read on, and search on from where the search stopped.
        const std::size_t searched = end - pos;
        if (!refill(searched + 1)) {
            hasFailed = true;
            return {};
        }
        end = pos + searched;
    }
    lastAscii = highBitMarks(seen) == 0;
    const auto text = bytes.substr(pos, end - pos);
    // The 0 byte is consumed but left out of the view.
    pos = end + 1;
    return text;
}

std::string_view ByteReader::readBytes(std::size_t count)
{
    if (!take(count))
        return {};
    const auto text = bytes.substr(pos, count);
    pos += count;
    return text;
}

void ByteReader::skip(std::size_t count)
{
    if (take(count))
        pos += count;
}

bool ByteReader::expectChunkTag(std::string_view tag)
{
    // Unlike take, a mismatch or a short window does not set the failure.
    if (hasFailed || !have(tag.size()) || bytes.substr(pos, tag.size()) != tag)
        return false;
    pos += tag.size();
    return true;
}
