/*
 * Compares the name's tail with the extension, folding only A–Z of the name to lower case; a name
 * no longer than the extension, ".orf" alone, never matches.
 */
#include "platform/fileextension.h"

#include <algorithm>

bool hasExtension(std::string_view name, std::string_view extension)
{
    if (name.size() <= extension.size())
        return false;
    const auto ending = name.substr(name.size() - extension.size());
    return std::equal(ending.begin(), ending.end(), extension.begin(), [](char given, char wanted) {
        const char lower = given >= 'A' && given <= 'Z' ? char(given - 'A' + 'a') : given;
        return lower == wanted;
    });
}
