#pragma once

#include "database/gdate.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string_view>

// Writes the data file's encodings: little-endian numbers, 0-terminated strings, 4-byte dates and
// chunk tags. They are gathered in one buffer that goes to the stream in one write whenever it is
// full, so that a file stream hands the disk a few large writes instead of many small ones. The
// buffer is not as large as the whole file: every page of fresh memory costs a fault, and a whole
// file's worth of them costs more than the few extra writes save; 64 KB costs 48 faults fewer
// than 256 KB on a 4 MB file, and the 50 further writes less than those faults.
class ByteWriter {
public:
    static constexpr std::size_t capacity = 64 * 1024;

    explicit ByteWriter(std::ostream& out);
    ~ByteWriter() { flush(); }
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void writeByte(std::uint8_t value)
    {
        makeRoom(1);
        *cursor++ = char(value);
    }
    void writeShort(std::int16_t value) { put(std::uint16_t(value)); }
    void writeLong(std::uint32_t value) { put(value); }
    void writeDate(GDate date) { writeLong(date.bits()); }
    // The text and its 0 byte; the text never holds a 0 byte (the record setters cut there).
    void writeString(std::string_view text)
    {
        if (std::size_t(limit - cursor) <= text.size()) {
            writeLarge(text);
            writeByte(0);
            return;
        }
        char* place = cursor;  // a local cursor: stores through char may alias the members
        std::memcpy(place, text.data(), text.size());
        place[text.size()] = '\0';
        cursor = place + text.size() + 1;
    }
    void writeBytes(std::string_view text)
    {
        if (std::size_t(limit - cursor) < text.size()) {
            writeLarge(text);
            return;
        }
        std::memcpy(cursor, text.data(), text.size());
        cursor += text.size();
    }
    // Hands what is gathered to the stream.
    void flush();

private:
    // A number in little-endian order, in one store.
    template <class Number>
    void put(Number value)
    {
        makeRoom(sizeof value);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(cursor, &value, sizeof value);
            cursor += sizeof value;
        } else {
            for (std::size_t k = 0; k < sizeof value; ++k)
                *cursor++ = char(value >> (8 * k) & 0xFF);
        }
    }
    void makeRoom(std::size_t bytes)
    {
        if (std::size_t(limit - cursor) < bytes)
            flush();
    }
    void writeLarge(std::string_view text);

    std::ostream& out;
    std::unique_ptr<char[]> buffer;
    char* cursor;
    char* limit;
};
