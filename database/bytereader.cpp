#include "database/bytereader.h"

bool ByteReader::take(std::size_t count)
{
    if (hasFailed || remaining() < count) {
        hasFailed = true;  // a truncated file: nothing is read past the end
        return false;
    }
    return true;
}

std::uint8_t ByteReader::readByte()
{
    if (!take(1))
        return 0;
    return std::uint8_t(bytes[pos++]);
}

std::int16_t ByteReader::readShort()
{
    if (!take(2))
        return 0;
    const auto low = std::uint8_t(bytes[pos]);
    const auto high = std::uint8_t(bytes[pos + 1]);
    pos += 2;
    return std::int16_t(std::uint16_t(low | high << 8));
}

std::uint32_t ByteReader::readLong()
{
    if (!take(4))
        return 0;
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | std::uint8_t(bytes[pos + std::size_t(k)]);
    pos += 4;
    return value;
}

GDate ByteReader::readDate()
{
    return GDate::fromBits(readLong());
}

std::string_view ByteReader::readString()
{
    if (hasFailed)
        return {};
    const auto end = bytes.find('\0', pos);
    if (end == std::string_view::npos) {
        hasFailed = true;
        return {};
    }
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
