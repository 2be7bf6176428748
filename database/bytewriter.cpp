#include "database/bytewriter.h"

#include <cstring>
#include <ostream>

void ByteWriter::writeShort(std::int16_t value)
{
    const auto bits = std::uint16_t(value);
    writeByte(std::uint8_t(bits & 0xFF));
    writeByte(std::uint8_t(bits >> 8));
}

void ByteWriter::writeLong(std::uint32_t value)
{
    if (sizeof buffer - used < 4)
        flush();
    for (int k = 0; k < 4; ++k)
        buffer[used++] = char(value >> (8 * k) & 0xFF);
}

void ByteWriter::writeBytes(std::string_view text)
{
    while (!text.empty()) {
        if (used == sizeof buffer)
            flush();
        const std::size_t part = std::min(text.size(), sizeof buffer - used);
        std::memcpy(buffer + used, text.data(), part);
        used += part;
        text.remove_prefix(part);
    }
}

void ByteWriter::flush()
{
    if (used > 0)
        out.write(buffer, std::streamsize(used));
    used = 0;
}
