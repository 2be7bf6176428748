/*
 * Converts between GDate and the text that scripts use. formatScriptDate answers either the whole
 * date or one part of it chosen by a format letter. parseScriptDate reads text of the form
 * "q,d.m.y", with an optional qualifier, into a date and clamps each part to its range.
 */
#include "scripting/engine/scriptdate.h"

#include "platform/iresourcelibrary.h"
#include "scripting/engine/grexxcall.h"

#include <algorithm>

namespace {

constexpr unsigned long monthNameTexts = 2550;   // + month; 2550 itself: month not given

std::int64_t capped(std::int64_t value, std::int64_t most)
{
    return std::clamp<std::int64_t>(value, 0, most);
}

}  // namespace

std::optional<std::string> formatScriptDate(GDate date, std::optional<std::string_view> format)
{
    // With no format, an unset date answers the empty text and a set date answers its usual text.
    if (!format)
        return date.isSet() ? date.asString() : std::string();
    // An empty format is an error, unlike giving no format at all.
    if (format->empty())
        return std::nullopt;
    switch (format->front()) {
    case 'D':
        return std::to_string(date.getDay());
    case 'M':
        return std::to_string(date.getMonth());
    case 'Y':
        return std::to_string(date.getYear());
    case 'O':
        return std::to_string(date.getQualifier());
    case 'c':
        // 'c' answers "1" only when day, month and year are all nonzero, so a year alone answers
        // "0".
        return std::string(date.getDay() != 0 && date.getMonth() != 0 && date.getYear() != 0 ? "1" : "0");
    case 'd':
        return std::to_string(date.dayNumber());
    case 'm':
        // A month above 12 answers the empty text instead of loading a text past the month names.
        return date.getMonth() <= 12 ? loadText(monthNameTexts + unsigned(date.getMonth())) : std::string();
    default:
        return std::nullopt;
    }
}

GDate parseScriptDate(std::string_view text)
{
    std::int64_t qualifier = 0;
    std::size_t pos = 0;
    // The qualifier is read only when the second character is a comma. For example, "2,15.3.1900"
    // gives qualifier 2, day 15, month 3 and year 1900, while "15.3.1900" has no qualifier.
    if (text.size() >= 2 && text[1] == ',') {
        qualifier = leadingNumber(text.substr(0, 1));
        pos = 2;
    }
    const auto rest = text.substr(pos);
    // Each part is clamped to its range, so day 45 becomes 31 and a negative number becomes 0.
    // Without a second dot the year stays 0.
    const auto day = capped(leadingNumber(rest), 31);
    std::int64_t month = 0;
    std::int64_t year = 0;
    if (const auto firstDot = rest.find('.'); firstDot != std::string_view::npos) {
        month = capped(leadingNumber(rest.substr(firstDot + 1)), 12);
        if (const auto secondDot = rest.find('.', firstDot + 1); secondDot != std::string_view::npos)
            year = capped(leadingNumber(rest.substr(secondDot + 1)), 9999);
    }
    return GDate(std::uint8_t(day), std::uint8_t(month), std::uint16_t(year),
                 std::uint16_t(capped(qualifier, GDate::maximumQualifier + 1)));
}
