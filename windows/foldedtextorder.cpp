#include "windows/foldedtextorder.h"

#include <QChar>

#include <cstddef>

namespace {

// The code point starting at `position`, which moves past it. A byte that is not the start of a
// complete, well-formed sequence counts as one character of its own value.
char32_t nextCharacter(std::string_view text, std::size_t& position)
{
    const auto lead = static_cast<unsigned char>(text[position]);
    int length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || position + std::size_t(length) > text.size()) {
        ++position;
        return lead;
    }
    for (int k = 1; k < length; ++k) {
        const auto follow = static_cast<unsigned char>(text[position + std::size_t(k)]);
        if ((follow & 0xC0) != 0x80) {
            ++position;
            return lead;
        }
        value = value << 6 | (follow & 0x3F);
    }
    position += std::size_t(length);
    return value;
}

} // namespace

int compareFoldedText(std::string_view first, std::string_view second)
{
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < first.size() && b < second.size()) {
        const char32_t x = QChar::toCaseFolded(nextCharacter(first, a));
        const char32_t y = QChar::toCaseFolded(nextCharacter(second, b));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a < first.size())
        return 1;
    return b < second.size() ? -1 : 0;
}

namespace {

// One folded character as it stands in a key: the value plus one (so that no character becomes the
// 0 byte that ends a text), written like UTF-8, whose bytes order as the values do.
void appendKeyCharacter(std::string& key, char32_t value)
{
    ++value;
    if (value < 0x80) {
        key.push_back(char(value));
    } else if (value < 0x800) {
        key.push_back(char(0xC0 | value >> 6));
        key.push_back(char(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        key.push_back(char(0xE0 | value >> 12));
        key.push_back(char(0x80 | (value >> 6 & 0x3F)));
        key.push_back(char(0x80 | (value & 0x3F)));
    } else {
        key.push_back(char(0xF0 | value >> 18));
        key.push_back(char(0x80 | (value >> 12 & 0x3F)));
        key.push_back(char(0x80 | (value >> 6 & 0x3F)));
        key.push_back(char(0x80 | (value & 0x3F)));
    }
}

} // namespace

void appendFoldedTextKey(std::string& key, std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte < 0x80) {  // ASCII folds by itself: only A to Z change
            appendKeyCharacter(key, byte >= 'A' && byte <= 'Z' ? char32_t(byte + ('a' - 'A')) : byte);
            ++position;
            continue;
        }
        appendKeyCharacter(key, QChar::toCaseFolded(nextCharacter(text, position)));
    }
    key.push_back('\0');
}
