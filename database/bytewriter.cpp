#include "database/bytewriter.h"

void ByteWriter::writeShort(std::int16_t value)
{
    const auto bits = std::uint16_t(value);
    bytes += char(bits & 0xFF);
    bytes += char(bits >> 8);
}

void ByteWriter::writeLong(std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes += char(value >> (8 * k) & 0xFF);
}

void ByteWriter::writeString(std::string_view text)
{
    bytes += text;
    bytes += '\0';
}
