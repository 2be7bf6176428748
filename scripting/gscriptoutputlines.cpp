#include "scripting/gscriptoutputlines.h"

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';

bool startsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;   // not a UTF-8 continuation byte
}

}  // namespace

std::vector<std::string> GScriptOutputLines::take(std::string_view chunk)
{
    std::vector<std::string> lines;
    for (const char byte : chunk) {
        if (byte == carriageReturn) {
            if (!inCarriageReturns)
                endLine(lines);
            inCarriageReturns = true;
            continue;
        }
        if (byte == lineFeed) {
            if (!inCarriageReturns)
                endLine(lines);
            inCarriageReturns = false;   // one LF closes a CR run; the next LF is a line end again
            continue;
        }
        inCarriageReturns = false;
        if (cutAtLimit)
            continue;
        if (startsCharacter(byte) && lineCharacters == lineLimit) {
            // The line is longer than a list item may be: show what fits now, drop the rest.
            lines.push_back(std::move(line));
            line.clear();
            lineCharacters = 0;
            cutAtLimit = true;
            continue;
        }
        line += byte;
        if (startsCharacter(byte))
            ++lineCharacters;
    }
    return lines;
}

std::optional<std::string> GScriptOutputLines::finish()
{
    std::optional<std::string> last;
    if (!line.empty())
        last = std::move(line);
    *this = GScriptOutputLines();
    return last;
}

void GScriptOutputLines::endLine(std::vector<std::string>& lines)
{
    if (!cutAtLimit)
        lines.push_back(std::move(line));
    line.clear();
    lineCharacters = 0;
    cutAtLimit = false;
}
