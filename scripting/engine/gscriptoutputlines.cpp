/*
 * Splits chunked script output into window lines: take() walks each byte, carrying the unfinished
 * line, its character count and the CR and overflow flags across calls, and finish() returns the
 * unterminated rest and resets that state.
 */
#include "scripting/engine/gscriptoutputlines.h"

std::vector<std::string> GScriptOutputLines::take(std::string_view chunk)
{
    std::vector<std::string> lines;
    for (const char c : chunk) {
        if (afterCr) {
            if (c == '\r')
                continue;
            afterCr = false;
            if (c == '\n')
                continue;
        }
        if (c == '\r' || c == '\n') {
            if (!skipping)
                lines.push_back(pending);
            pending.clear();
            pendingCharacters = 0;
            skipping = false;
            afterCr = c == '\r';
            continue;
        }
        if (skipping)
            continue;
        // A byte starts a character unless it is a UTF-8 continuation byte (10xxxxxx), so the
        // limit counts characters and never cuts a sequence apart.
        const bool startsCharacter = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (startsCharacter && pendingCharacters == lineLimit) {
            lines.push_back(pending);
            pending.clear();
            pendingCharacters = 0;
            skipping = true;
            continue;
        }
        pending += c;
        pendingCharacters += startsCharacter ? 1 : 0;
    }
    return lines;
}

std::optional<std::string> GScriptOutputLines::finish()
{
    std::optional<std::string> last;
    if (!skipping && !pending.empty())
        last = pending;
    pending.clear();
    pendingCharacters = 0;
    skipping = false;
    afterCr = false;
    return last;
}
