#include "shell/statustext.h"

#include "platform/iresourcelibrary.h"

namespace {

// The number and its text: the text after it (the plural form), or the one after that for 1.
std::string counted(long number, unsigned long pluralText)
{
    return std::to_string(number) + loadText(number == 1 ? pluralText + 1 : pluralText);
}

} // namespace

std::string statusText(const StatusCounts& counts)
{
    constexpr std::uint16_t unlimited = 0xFFFF;
    std::string text = counted(counts.persons, 2484) + counted(counts.families, 2486);
    if (counts.ancestorLimit != unlimited)
        text += std::to_string(counts.ancestorLimit) + "/";
    text += counted(counts.ancestorGenerations, 2480);
    if (counts.descendantLimit != unlimited)
        text += std::to_string(counts.descendantLimit) + "/";
    text += counted(counts.descendantGenerations, 2482);
    return text;
}
