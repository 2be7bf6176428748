#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <string>
#include <string_view>

// Builds the data file's encodings in memory: little-endian numbers, 0-terminated strings, 4-byte
// dates and chunk tags.
class ByteWriter {
public:
    void writeByte(std::uint8_t value) { bytes += char(value); }
    void writeShort(std::int16_t value);
    void writeLong(std::uint32_t value);
    void writeDate(GDate date) { writeLong(date.bits()); }
    // The text and its 0 byte; the text never holds a 0 byte (the record setters cut there).
    void writeString(std::string_view text);
    void writeBytes(std::string_view text) { bytes += text; }

    const std::string& data() const { return bytes; }
    void reserve(std::size_t size) { bytes.reserve(size); }

private:
    std::string bytes;
};
