/*
 * Wraps message text for a box. The text is split at line ends into paragraphs and each paragraph
 * at blanks into words, which a LineFiller packs into lines measured by the caller's width
 * function.
 */
#include "shell/messagewrapping.h"

#include <vector>

namespace {

// The parts of `text` between separators; with keepSeparator each part but the last ends with it.
std::vector<std::string_view> split(std::string_view text, char separator, bool keepSeparator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start + (keepSeparator ? 1 : 0)));
    // With keepSeparator, a text ending in the separator adds no empty last part ("a/b/" gives
    // "a/", "b/"); without it the last part is pushed even when empty ("a " gives "a" and "").
    if (start < text.size() || !keepSeparator)
        parts.push_back(text.substr(start));
    return parts;
}

// Fills the lines of one paragraph word by word.
class LineFiller {
public:
    LineFiller(const std::function<int(std::string_view)>& widthOf, int maxWidth) : widthOf(widthOf), maxWidth(maxWidth) {}

    void addWord(std::string_view word)
    {
        const std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (fits(joined)) {
            line = joined;
            return;
        }
        endLine();
        if (fits(std::string(word)) || word.find('/') == std::string_view::npos) {
            line = word;   // a word without '/' wider than a line is left to the box
            return;
        }
        // Each '/'-ended piece goes on the current line while it fits; a piece that does not fit
        // starts a new line, even when the piece alone is too wide.
        for (std::string_view part : split(word, '/', true)) {
            if (!line.empty() && !fits(line + std::string(part)))
                endLine();
            line += part;
        }
    }

    std::string lines()
    {
        endLine();
        return filled;
    }

private:
    bool fits(const std::string& candidate) const { return widthOf(candidate) <= maxWidth; }

    void endLine()
    {
        if (line.empty())
            return;
        filled += (filled.empty() ? "" : "\n") + line;
        line.clear();
    }

    // Held by reference, so the filler must not outlive the function passed to wrappedMessage.
    const std::function<int(std::string_view)>& widthOf;
    const int maxWidth;
    std::string line;
    std::string filled;
};

} // namespace

std::string wrappedMessage(std::string_view text, const std::function<int(std::string_view)>& widthOf, int maxWidth)
{
    std::string wrapped;
    bool first = true;
    for (std::string_view paragraph : split(text, '\n', false)) {
        if (!first)
            wrapped += '\n';
        first = false;
        LineFiller filler(widthOf, maxWidth);
        for (std::string_view word : split(paragraph, ' ', false))
            filler.addWord(word);
        wrapped += filler.lines();
    }
    return wrapped;
}
