#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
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

    // Room for that many more bytes, when the caller can estimate the file's size.
    void reserve(std::size_t bytes) { makeRoom(bytes); }

    void writeByte(std::uint8_t value)
    {
        makeRoom(1);
        *cursor++ = char(value);
    }
    void writeShort(std::int16_t value)
    {
        makeRoom(2);
        const auto bits = std::uint16_t(value);
        *cursor++ = char(bits & 0xFF);
        *cursor++ = char(bits >> 8);
    }
    void writeLong(std::uint32_t value)
    {
        makeRoom(4);
        for (int k = 0; k < 4; ++k)
            *cursor++ = char(value >> (8 * k) & 0xFF);
    }
    void writeDate(GDate date) { writeLong(date.bits()); }
    // The text and its 0 byte; the text never holds a 0 byte (the record setters cut there).
    void writeString(std::string_view text)
    {
        makeRoom(text.size() + 1);
        std::memcpy(cursor, text.data(), text.size());
        cursor += text.size();
        *cursor++ = '\0';
    }
    void writeBytes(std::string_view text)
    {
        makeRoom(text.size());
        std::memcpy(cursor, text.data(), text.size());
        cursor += text.size();
    }
    void flush();

private:
    void makeRoom(std::size_t bytes)
    {
        if (std::size_t(limit - cursor) < bytes)
            grow(bytes);
    }
    void grow(std::size_t bytes);

    std::ostream& out;
    std::unique_ptr<char[]> buffer;
    char* cursor = nullptr;
    char* limit = nullptr;
};
