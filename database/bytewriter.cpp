#include "database/bytewriter.h"

#include <ostream>

void ByteWriter::writeShort(std::int16_t value)
{
    const auto bits = std::uint16_t(value);
    const char bytes[2] = {char(bits & 0xFF), char(bits >> 8)};
    buffer.append(bytes, 2);
}

void ByteWriter::writeLong(std::uint32_t value)
{
    const char bytes[4] = {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF),
                           char(value >> 24 & 0xFF)};
    buffer.append(bytes, 4);
}

void ByteWriter::flush()
{
    if (!buffer.empty())
        out.write(buffer.data(), std::streamsize(buffer.size()));
    buffer.clear();
}
