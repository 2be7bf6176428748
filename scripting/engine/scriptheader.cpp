/*
 * Reads the angle-bracketed header fields at the start of a script file and keeps one language
 * section of its title and description, and collapses white space for display. readScriptHeader
 * reads a bounded prefix of the file, scans it for three fields in order, then trims the title and
 * description to one language, falling back to English and then to the file name.
 */
#include "scripting/engine/scriptheader.h"

#include "platform/iresourcelibrary.h"
#include "platform/utf8.h"
#include "scripting/engine/scriptfolder.h"

#include <array>
#include <fstream>

namespace {

constexpr unsigned long languageText = 2571;
constexpr std::size_t fieldLimit = 2047;        // characters read before a '<' and inside a field
constexpr std::size_t titleLimit = 39;
// Each field may skip up to fieldLimit characters before its '<' and hold up to fieldLimit before
// its '>', plus the two brackets: 3 × (2 × 2047 + 2) = 12288 bytes cover all three.
constexpr std::size_t headerBytes = 3 * (2 * fieldLimit + 2);   // the most three fields can consume

bool isWhiteSpace(char c)
{
    // Space and the ASCII controls from tab through carriage return: tab, LF, VT, FF and CR.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text of the language section "<language>:text:<language>" when the field holds one.
bool takeSection(std::string& field, const std::string& language)
{
    const auto open = field.find(language + ":");
    if (open == std::string::npos)
        return false;
    // Keeps what follows "<language>:" and cuts at the first ":<language>" after it; with no
    // closing marker the rest of the field stays. For example, "English:Hi:English" becomes "Hi".
    field.erase(0, open + language.size() + 1);
    if (const auto close = field.find(":" + language); close != std::string::npos)
        field.erase(close);
    return true;
}

}  // namespace

bool readScriptHeader(const std::filesystem::path& folder, const std::string& fileName, ScriptHeader& header)
{
    if (!isPlainScriptName(fileName))
        return false;
    std::ifstream in(folder / fileName, std::ios::binary);
    if (!in)
        return false;
    std::string text(headerBytes, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));

    std::array<std::string*, 3> fields{&header.info, &header.description, &header.title};
    std::size_t pos = 0;
    for (std::string* field : fields) {
        for (std::size_t n = 0; pos < text.size() && n < fieldLimit && text[pos] != '<'; ++n)
            ++pos;
        if (pos >= text.size())
            break;
        // When no '<' turns up within the limit, the character at pos is consumed, and the next
        // field's search starts just after it.
        if (text[pos++] != '<')
            continue;   // no '<' within the limit: this field keeps its value
        const auto start = pos;
        for (std::size_t n = 0; pos < text.size() && n < fieldLimit && text[pos] != '>'; ++n)
            ++pos;
        // Running out of text before a '>' ends the scan: this field and any later ones keep their
        // values.
        if (pos >= text.size())
            break;
        const auto end = pos;
        // A field longer than fieldLimit has no '>' at pos, so it is left unchanged and the next
        // field is looked for after that character.
        if (text[pos++] == '>')
            *field = text.substr(start, end - start);
    }

    std::string language = loadText(languageText);
    // The title's section in the interface language wins; otherwise English is tried, and a title
    // with neither becomes the file name. The description then takes whichever language was
    // settled here.
    if (language.empty() || !takeSection(header.title, language)) {
        language = "English";
        if (!takeSection(header.title, language))
            header.title = fileName;
    }
    header.title = std::string(utf8Prefix(header.title, titleLimit));
    takeSection(header.description, language);
    return true;
}

std::string normalizedWhiteSpace(std::string_view text)
{
    std::string result;
    bool gap = false;
    for (const char c : text) {
        if (isWhiteSpace(c)) {
            // A gap is recorded only after some word, so leading white space vanishes, and
            // trailing white space sets a gap that no later character turns into a blank.
            gap = !result.empty();
            continue;
        }
        if (gap)
            result += ' ';
        gap = false;
        result += c;
    }
    return result;
}
