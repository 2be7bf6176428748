#pragma once

#include "database/gdate.h"

#include <optional>
#include <string>
#include <string_view>

// A date as a script reads it: without a format letter the date's one-line form (empty when the
// date is not set); with one, only its first character counts, case mattering:
//   D day, M month, Y year, O qualifier code (numbers; 0 when not given)
//   c "1" when day, month and year are all given, else "0"
//   d the day number (day + 31 * month + 365 * year)
//   m the month's name (text 2550 + month; empty beyond December)
// nullopt for an empty or any other letter: an incorrect call.
std::optional<std::string> formatScriptDate(GDate date, std::optional<std::string_view> format);

// A date as a script writes it, [q,]D[.M[.Y]]: when the second character is a comma, the first
// character's number is the qualifier. Parts are read by the leading-number rule and capped before
// they are stored (day 31, month 12, year 9999, which the date keeps as 8191; a qualifier above 4
// becomes none); a missing or unreadable part is 0. Never refused.
GDate parseScriptDate(std::string_view text);
