/*
 * Checks UTF-8 strictly, converts code page 850 bytes to UTF-8 through a table of code points, and
 * counts or cuts text by code points. sequenceLength() holds the one rule for a well-formed
 * sequence. isValidUtf8() fails on its 0, while utf8Length() and utf8Prefix() step over such a
 * byte as one character. isValidUtf8() skips plain ASCII a word at a time before it applies that
 * rule. utf8FromStoredBytes() either keeps the whole text or converts all of it.
 */
#include "platform/utf8.h"

#include "platform/wordbytes.h"

#include <cstdint>

namespace {

// Code page 850, bytes 0x80 to 0xFF, as Unicode code points.
constexpr std::uint16_t cp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Writes one to three bytes, enough for the table's 16-bit values: 0x00E9 gives 0xC3 0xA9.
void appendCodePoint(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The length of the well-formed sequence that starts at text[pos], or 0 when it is not one.
std::size_t sequenceLength(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t k) { return std::uint8_t(text[k]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // at most U+10FFFF
    } else {
        // A continuation byte, 0xC0, 0xC1 (overlong two-byte forms) or a lead above 0xF4 cannot
        // start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is not well-formed; this is checked before any
    // byte past pos is read.
    if (text.size() - pos < length)
        return 0;
    // Only the second byte's range depends on the lead: E0 80 80 fails, as 0x80 is below 0xA0.
    if (byte(pos + 1) < low || byte(pos + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(pos + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Most stored text is plain ASCII: eight bytes at a time while no high bit is set.
        while (text.size() - pos >= wordBytes) {
            if (const std::uint64_t high = highBitMarks(loadWord(text.data() + pos))) {
                pos += firstMarkedByte(high);  // straight to the first such byte
                break;
            }
            pos += wordBytes;
        }
        // The word loop leaves pos at the end only when the text ends on a whole word; a shorter
        // tail is checked byte by byte below.
        if (pos == text.size())
            break;
        const auto lead = std::uint8_t(text[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        // Accented Latin letters, the most common non-ASCII text here, are two-byte sequences.
        if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < text.size() && (std::uint8_t(text[pos + 1]) & 0xC0) == 0x80) {
            pos += 2;
            continue;
        }
        const std::size_t length = sequenceLength(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string cp850ToUtf8(std::string_view bytes)
{
    std::string out;
    // Each byte of 0x80 or above grows to two or three bytes.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = std::uint8_t(c);
        if (byte < 0x80)
            out += c;
        else
            appendCodePoint(out, cp850High[byte - 0x80]);
    }
    return out;
}

std::string utf8FromStoredBytes(std::string_view bytes)
{
    // Code page 850 bytes that happen to form valid UTF-8 are kept as they are.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return cp850ToUtf8(bytes);
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++characters) {
        const std::size_t length = sequenceLength(text, pos);
        // A byte that starts no well-formed sequence advances by one and counts once: bytes 61 FF
        // C3 A9 count 3.
        pos += length == 0 ? 1 : length;
    }
    return characters;
}

std::string_view utf8Prefix(std::string_view text, std::size_t characters)
{
    std::size_t pos = 0;
    // Stops at the end of the text, so asking for more characters than it holds gives the whole
    // text.
    for (std::size_t taken = 0; taken < characters && pos < text.size(); ++taken) {
        const std::size_t length = sequenceLength(text, pos);
        pos += length == 0 ? 1 : length;
    }
    return text.substr(0, pos);
}

std::string_view cutAtNul(std::string_view text)
{
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}
