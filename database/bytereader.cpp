#include "database/bytereader.h"

#include <bit>
#include <cstring>

std::string_view ByteReader::readString()
{
    if (hasFailed)
        return {};
    // Eight bytes at a time while none of them is 0, gathering the high bits on the way.
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    std::uint64_t seen = 0;
    std::size_t end = pos;
    bool found = false;
    while (bytes.size() - end >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + end, 8);
        if (const std::uint64_t zeros = (word - ones) & ~word & highBits) {
            // The lowest marked byte is the first 0 byte (marks above it may be false).
            const int before = std::countr_zero(zeros) / 8;
            seen |= before == 0 ? 0 : word & (~std::uint64_t(0) >> (64 - 8 * before));
            end += std::size_t(before);
            found = true;
            break;
        }
        seen |= word;
        end += 8;
    }
    if (!found)
        while (end < bytes.size() && bytes[end] != '\0')
            seen |= std::uint8_t(bytes[end++]);
    if (end == bytes.size()) {
        hasFailed = true;
        return {};
    }
    lastAscii = (seen & highBits) == 0;
    const auto text = bytes.substr(pos, end - pos);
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
    if (hasFailed || remaining() < tag.size() || bytes.substr(pos, tag.size()) != tag)
        return false;
    pos += tag.size();
    return true;
}
