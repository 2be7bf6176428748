#include "shell/statustext.h"

#include "platform/iresourcelibrary.h"

std::string statusText(const StatusCounts& counts)
{
    constexpr std::uint16_t unlimited = 0xFFFF;
    std::string text = std::to_string(counts.persons) + loadText(2484);
    text += std::to_string(counts.families) + loadText(2486);
    if (counts.ancestorLimit != unlimited)
        text += std::to_string(counts.ancestorLimit) + "/";
    text += std::to_string(counts.ancestorGenerations) + loadText(2480);
    if (counts.descendantLimit != unlimited)
        text += std::to_string(counts.descendantLimit) + "/";
    text += std::to_string(counts.descendantGenerations) + loadText(2482);
    return text;
}
