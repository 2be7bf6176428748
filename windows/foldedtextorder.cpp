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
