#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// Writes the data file's encodings: little-endian numbers, 0-terminated strings, 4-byte dates and
// chunk tags. The whole file is built in one buffer in memory and flush() hands it to the stream in
// one write, so that a file stream passes it to the disk in a few large writes instead of many
// small ones.
class ByteWriter {
public:
    explicit ByteWriter(std::ostream& out) : out(out) {}
    ~ByteWriter() { flush(); }
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    // Room for that many bytes, when the caller can estimate the file's size.
    void reserve(std::size_t bytes) { buffer.reserve(bytes); }

    void writeByte(std::uint8_t value) { buffer.push_back(char(value)); }
    void writeShort(std::int16_t value);
    void writeLong(std::uint32_t value);
    void writeDate(GDate date) { writeLong(date.bits()); }
    // The text and its 0 byte; the text never holds a 0 byte (the record setters cut there).
    void writeString(std::string_view text)
    {
        buffer.append(text);
        buffer.push_back('\0');
    }
    void writeBytes(std::string_view text) { buffer.append(text); }
    void flush();

private:
    std::ostream& out;
    std::string buffer;
};
