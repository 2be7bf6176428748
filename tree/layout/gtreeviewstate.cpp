/*
 * Turns GTreeViewState into the ":TREE" text and back. std::to_chars and std::from_chars keep the
 * numbers free of the locale. Parsing finds the section and cuts it off at the next ':'. It then
 * looks up each key as a plain substring with afterKey, and reads the text after it with readZoom
 * or readLimit.
 */
#include "tree/layout/gtreeviewstate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view sectionTag = ":TREE";

// The first match wins, and found reports whether the key occurred at all; the returned text runs
// to the end of the section.
std::string_view afterKey(std::string_view section, std::string_view key, bool& found)
{
    const auto at = section.find(key);
    found = at != std::string_view::npos;
    return found ? section.substr(at + key.size()) : std::string_view();
}

// strtod's leading blanks and plus sign are accepted, so hand-edited states read as before.
std::string_view skipBlanksAndPlus(std::string_view text, bool allowPlus)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    // A '+' is skipped only if something other than '-' follows it; "+-5" keeps the '+', so the
    // number fails or reads as 0.
    if (allowPlus && pos + 1 < text.size() && text[pos] == '+' && text[pos + 1] != '-')
        ++pos;
    return text.substr(pos);
}

double readZoom(std::string_view text)
{
    text = skipBlanksAndPlus(text, true);
    double value = 0.0;
    // from_chars accepts "inf" and "nan" too; validZoom then turns them, like "5", into 1.0, while
    // "0.5" is kept.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc())
        return 1.0;
    return GTreeViewState::validZoom(value);
}

// A decimal number as strtol reads it (0 without digits, clamped to long), stored in 16 bits.
std::int16_t readLimit(std::string_view text)
{
    text = skipBlanksAndPlus(text, true);
    bool negative = false;
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Accumulated as unsigned and clamped like strtol, which gives LONG_MAX or LONG_MIN on overflow.
    constexpr std::uint64_t largest = std::uint64_t(std::numeric_limits<long>::max());
    std::uint64_t magnitude = 0;
    // Saturates at LONG_MAX + 1. The guard keeps magnitude * 10 + 9 within 64 bits.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        magnitude = magnitude > largest / 10 ? largest + 1
                                              : std::min(largest + 1, magnitude * 10 + std::uint64_t(text[pos] - '0'));
    std::uint64_t value = 0;
    // Negation in unsigned arithmetic: "-5" gives 2^64 - 5, whose low 16 bits 0xFFFB become -5,
    // just as "65531" does.
    if (negative)
        value = std::uint64_t(0) - std::min(magnitude, largest + 1);
    else
        value = std::min(magnitude, largest);
    return std::int16_t(std::uint16_t(value & 0xFFFF));
}

void appendNumber(std::string& text, std::uint16_t value)
{
    // Eight bytes hold the five digits of 65535.
    char buffer[8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

} // namespace

double GTreeViewState::validZoom(double zoom)
{
    return std::isfinite(zoom) && zoom >= minimumZoom && zoom <= maximumZoom ? zoom : 1.0;
}

std::string formatTreeViewState(const GTreeViewState& state)
{
    std::string text(sectionTag);
    text += " ZOOM";
    char buffer[32];
    // Fifteen significant digits in general format fit the 32-byte buffer and read back to the
    // same zoom.
    const auto zoom = std::to_chars(buffer, buffer + sizeof buffer, state.zoom,
                                    std::chars_format::general, 15);
    text.append(buffer, zoom.ptr);
    text += state.vertical ? " DIRV" : " DIRH";
    const std::pair<const char*, std::int16_t> limits[] = {
        {" #A", state.ancestorLimit}, {" #D", state.descendantLimit}, {" #S", state.siblingFlag}};
    for (const auto& [key, value] : limits) {
        // Skipping -1 lets the parser's missing-key default restore it, so such values round-trip
        // without being written.
        if (value == -1)
            continue;
        text += key;
        appendNumber(text, std::uint16_t(value));
    }
    return text;
}

std::optional<GTreeViewState> parseTreeViewState(std::string_view text)
{
    const auto start = text.find(sectionTag);
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view section = text.substr(start + sectionTag.size());
    // Cutting at the next ':' stops keys from a following section from being matched.
    section = section.substr(0, section.find(':'));

    GTreeViewState state;
    bool found = false;
    const auto direction = afterKey(section, "DIR", found);
    // A "DIR" followed by anything but 'V', or at the end of the section, reads as horizontal.
    state.vertical = found && !direction.empty() && direction.front() == 'V';

    const auto zoom = afterKey(section, "ZOOM", found);
    state.zoom = found ? readZoom(zoom) : 1.0;

    std::int16_t* const limits[] = {&state.ancestorLimit, &state.descendantLimit, &state.siblingFlag};
    const char* const keys[] = {"#A", "#D", "#S"};
    for (int k = 0; k < 3; ++k) {
        const auto value = afterKey(section, keys[k], found);
        *limits[k] = found ? readLimit(value) : std::int16_t(-1);
    }
    return state;
}
