#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <string_view>

// Reads the data file's encodings from bytes in memory: little-endian numbers, 0-terminated strings,
// 4-byte dates and chunk tags. Reading past the end sets a failure that stays; every read after it
// answers 0 or empty, so a caller checks failed() once per record instead of after every value.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes(bytes) {}

    bool failed() const { return hasFailed; }
    void fail() { hasFailed = true; }
    std::size_t remaining() const { return bytes.size() - pos; }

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
        if (hasFailed || remaining() < count) {
            hasFailed = true;  // a truncated file: nothing is read past the end
            return false;
        }
        return true;
    }

    std::string_view bytes;
    std::size_t pos = 0;
    bool hasFailed = false;
    bool lastAscii = true;
};
