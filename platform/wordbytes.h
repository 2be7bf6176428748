#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Scanning text eight bytes at a time: the data file reader, the text store and the UTF-8 check
// load a 64-bit word and ask of all eight bytes at once whether one is 0 or has its high bit set.
// A word's lowest bits are its first byte in memory only on a little-endian machine, which is what
// turns "the lowest mark" into "the first byte" below.
static_assert(std::endian::native == std::endian::little,
              "the word-wise byte scans take a word's lowest byte as its first in memory");

constexpr std::size_t wordBytes = 8;

// The eight bytes from `at` as one word; `at` needs no alignment.
inline std::uint64_t loadWord(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, wordBytes);
    return word;
}

// The high bit of each 0 byte set, all other bits clear, except that a byte after the first 0 byte
// may be marked falsely (a 0x01 byte there): only the lowest mark is sure. Zero when no byte is 0.
constexpr std::uint64_t zeroByteMarks(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    return (word - ones) & ~word & highBits;
}

// The high bit of each byte outside ASCII (its high bit set). Zero for eight ASCII bytes.
constexpr std::uint64_t highBitMarks(std::uint64_t word)
{
    return word & 0x8080808080808080u;
}

// Where in the word (0 to 7, in memory order) the lowest mark of a non-zero mark word stands.
constexpr std::size_t firstMarkedByte(std::uint64_t marks)
{
    return std::size_t(std::countr_zero(marks)) / 8;
}

// The word with all but its first `count` bytes (0 to 8, in memory order) cleared.
constexpr std::uint64_t firstBytesOf(std::uint64_t word, std::size_t count)
{
    return count == 0 ? 0 : word & (~std::uint64_t(0) >> (64 - 8 * count));
}
