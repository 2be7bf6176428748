#include "scripting/engine/scriptsortkey.h"

#include "database/gfamily.h"
#include "database/gperson.h"

#include <cstdint>
#include <optional>

namespace {

template <class T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// One date key at `pos` (the key letter); advances pos past the item.
int compareDates(GDate a, GDate b, std::string_view key, std::size_t& pos)
{
    const char part = pos + 1 < key.size() ? key[pos + 1] : '\0';
    switch (part) {
    case 'Y':
        pos += 3;
        return threeWay(a.getYear(), b.getYear());
    case 'M':
        pos += 3;
        return threeWay(a.getMonth(), b.getMonth());
    case 'D':
        pos += 3;
        return threeWay(a.getDay(), b.getDay());
    default:
        pos += 2;
        return threeWay(a, b);
    }
}

std::uint32_t lifeSpan(const GPerson& person)
{
    return std::uint32_t(person.getDeathDate().dayNumber()) - std::uint32_t(person.getBirthDate().dayNumber());
}

bool isAscending(char letter)
{
    return letter >= 'A' && letter <= 'Z';
}

// The character at pos folded to lower case (ASCII, and the two-byte UTF-8 forms of the Latin-1
// capitals) as a number that keeps the byte order of the text.
unsigned foldedAt(std::string_view text, std::size_t& pos)
{
    const auto byte = static_cast<unsigned char>(text[pos++]);
    if (byte >= 'A' && byte <= 'Z')
        return (byte + 0x20u) << 8;
    if (byte == 0xC3 && pos < text.size()) {
        const auto next = static_cast<unsigned char>(text[pos]);
        if (next >= 0x80 && next <= 0xBF) {
            ++pos;
            const bool capital = next <= 0x9E && next != 0x97;
            return 0xC300u + (capital ? next + 0x20u : next);
        }
    }
    return byte << 8;
}

}  // namespace

int compareIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = foldedAt(a, i);
        const auto y = foldedAt(b, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return threeWay(a.size() - i, b.size() - j);
}

namespace {

// Walks the key: `compareItem` compares the two records by the item at pos (its letter folded to upper
// case), advances pos past it, and answers nullopt for a letter outside its table.
template <class CompareItem>
int compareByKey(std::string_view key, CompareItem compareItem)
{
    std::size_t pos = 0;
    while (pos < key.size()) {
        const char letter = key[pos];
        const char upper = letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter;
        const auto order = compareItem(upper, pos);
        if (!order)
            return 0;
        if (*order != 0)
            return isAscending(letter) ? *order : -*order;
    }
    return 0;
}

}  // namespace

int compareScriptPersons(const GPerson& a, const GPerson& b, std::string_view key)
{
    return compareByKey(key, [&](char letter, std::size_t& pos) -> std::optional<int> {
        switch (letter) {
        case 'B':
            return compareDates(a.getBirthDate(), b.getBirthDate(), key, pos);
        case 'D':
            return compareDates(a.getDeathDate(), b.getDeathDate(), key, pos);
        case 'F':
            pos += 2;
            return compareIgnoringCase(a.getFirstName(), b.getFirstName());
        case 'N':
            pos += 2;
            return compareIgnoringCase(a.getName(), b.getName());
        case 'L':
            pos += 1;
            return threeWay(lifeSpan(a), lifeSpan(b));
        case 'P':
            pos += 1;
            return threeWay(a.getPID(), b.getPID());
        default:
            return std::nullopt;
        }
    });
}

int compareScriptFamilies(const GFamily& a, const GFamily& b, std::string_view key)
{
    return compareByKey(key, [&](char letter, std::size_t& pos) -> std::optional<int> {
        switch (letter) {
        case 'M':
            return compareDates(a.getMarriageDate(), b.getMarriageDate(), key, pos);
        case 'D':
            return compareDates(a.getDivorceDate(), b.getDivorceDate(), key, pos);
        default:
            return std::nullopt;
        }
    });
}
