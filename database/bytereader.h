#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string_view>

// Reads the data file's encodings: little-endian numbers, 0-terminated strings, 4-byte dates and
// chunk tags. Reading past the end sets a failure that stays; every read after it answers 0 or
// empty, so a caller checks failed() once per record instead of after every value.
//
// The bytes are in memory already, or read from a stream a window at a time: a whole file's copy
// would cost a fresh page for every 4 KB of it, and the file is read only once, front to back. A
// string read views the window and lasts until the next read.
class ByteReader {
public:
    static constexpr std::size_t defaultWindow = 64 * 1024;

    explicit ByteReader(std::string_view bytes) : bytes(bytes) {}
    // From the stream's position on; a string longer than the window widens it.
    explicit ByteReader(std::istream& in, std::size_t window = defaultWindow);
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    bool failed() const { return hasFailed; }
    void fail() { hasFailed = true; }
    // The bytes left as far as the stream told its size at the start: only a bound for reserving.
    std::size_t remaining() const { return bytes.size() - pos + streamLeft; }

    std::uint8_t readByte()
    {
        if (!take(1))
            return 0;
        return std::uint8_t(bytes[pos++]);
    }
    std::int16_t readShort()
    {
        if (!take(2))
            return 0;
        const auto low = std::uint8_t(bytes[pos]);
        const auto high = std::uint8_t(bytes[pos + 1]);
        pos += 2;
        return std::int16_t(std::uint16_t(low | high << 8));
    }
    std::uint32_t readLong()
    {
        if (!take(4))
            return 0;
        std::uint32_t value = 0;
        for (int k = 3; k >= 0; --k)
            value = value << 8 | std::uint8_t(bytes[pos + std::size_t(k)]);
        pos += 4;
        return value;
    }
    GDate readDate() { return GDate::fromBits(readLong()); }
    // The bytes up to the next 0 byte, which is consumed; a string without its 0 byte fails.
    std::string_view readString();
    // Whether the last string read was plain ASCII (found while looking for its end, so that most
    // texts need no further check of their encoding).
    bool lastStringWasAscii() const { return lastAscii; }
    std::string_view readBytes(std::size_t count);
    void skip(std::size_t count);

    // When the next 4 bytes are the tag, they are consumed and the answer is true; otherwise nothing
    // is consumed.
    bool expectChunkTag(std::string_view tag);

private:
    bool take(std::size_t count)
    {
        if (hasFailed || !have(count)) {
            hasFailed = true;  // a truncated file: nothing is read past the end
            return false;
        }
        return true;
    }
    // Whether that many bytes are in the window, after reading more when they are not.
    bool have(std::size_t count) { return bytes.size() - pos >= count || refill(count); }
    bool refill(std::size_t count);

    std::string_view bytes;  // the window
    std::size_t pos = 0;
    std::istream* source = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t streamLeft = 0;
    bool hasFailed = false;
    bool lastAscii = true;
};
