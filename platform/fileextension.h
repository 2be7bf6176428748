#pragma once

#include <string_view>

// True when `name` ends in `extension` (given in lower case, dot included) in any mix of letter
// case, ".ORF" as ".orf", with at least one character before it: a name that is only the extension
// names no file of that kind. Letters are folded as ASCII whatever the locale, as file names of the
// program's kinds are.
bool hasExtension(std::string_view name, std::string_view extension);
