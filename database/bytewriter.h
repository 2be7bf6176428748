#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <iosfwd>
#include <string_view>

// Writes the data file's encodings to a stream through a buffer of its own: little-endian numbers,
// 0-terminated strings, 4-byte dates and chunk tags. flush() hands the buffer to the stream.
class ByteWriter {
public:
    explicit ByteWriter(std::ostream& out) : out(out) {}
    ~ByteWriter() { flush(); }
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void writeByte(std::uint8_t value)
    {
        if (used == sizeof buffer)
            flush();
        buffer[used++] = char(value);
    }
    void writeShort(std::int16_t value);
    void writeLong(std::uint32_t value);
    void writeDate(GDate date) { writeLong(date.bits()); }
    // The text and its 0 byte; the text never holds a 0 byte (the record setters cut there).
    void writeString(std::string_view text)
    {
        writeBytes(text);
        writeByte(0);
    }
    void writeBytes(std::string_view text);
    void flush();

private:
    std::ostream& out;
    std::size_t used = 0;
    char buffer[65536];
};
