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

    std::uint8_t readByte();
    std::int16_t readShort();
    std::uint32_t readLong();
    GDate readDate();
    // The bytes up to the next 0 byte, which is consumed; a string without its 0 byte fails.
    std::string_view readString();
    std::string_view readBytes(std::size_t count);
    void skip(std::size_t count);

    // When the next 4 bytes are the tag, they are consumed and the answer is true; otherwise nothing
    // is consumed.
    bool expectChunkTag(std::string_view tag);

private:
    bool take(std::size_t count);

    std::string_view bytes;
    std::size_t pos = 0;
    bool hasFailed = false;
};
