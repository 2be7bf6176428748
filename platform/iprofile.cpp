/*
 * Holds the profile as a map from application name to its keys and values, with separate vectors
 * keeping the order of applications and keys so the file is written back in the order it was read.
 * load() fills these at construction. The add and delete calls change them and set dirty, and
 * flush() serializes everything through escape() and replaces the file only while dirty. All reads
 * go through find(), which the element, integer and contains queries share. escape(), unescape()
 * and findSeparator() together define the line format, so that names and values round-trip.
 */
#include "platform/iprofile.h"

#include "platform/descriptorinput.h"
#include "platform/iexception.h"
#include "platform/tempfilebeside.h"
#include "platform/walkedname.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Escapes backslash, control bytes and, in names, the characters that frame a line.
std::string escape(const std::string& text, bool isName)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Besides control bytes, a name's '=', '[' and ']' become \xHH, so a key line never
            // starts with '[' and never splits early. A leading '#' in a name is escaped so the
            // line is not read as a comment: the name "#a=b" is written as "\x23a\x3Db". A leading
            // blank is escaped in names and values alike.
            if (c < 0x20 || c == 0x7F || (isName && (c == '=' || c == '[' || c == ']'))
                || (c == ' ' && out.empty()) || (isName && c == '#' && out.empty())) {
                out += "\\x";
                // The high nibble comes first, then the low one: 0x1B gives "1B".
                out += hexDigits[c >> 4];
                out += hexDigits[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    // A trailing blank would be lost by editors that trim lines.
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
        out += "\\x20";
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash as the very last character is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
            // Only \x followed by two hex digits, in either case, is decoded. Otherwise the two
            // characters \x are kept and the text after them is read as usual.
            if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
                const char c = char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
                // A decoded 0 byte is dropped rather than stored.
                if (c != '\0')
                    out += c;
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        default: out += next; break;
        }
    }
    return out;
}

// Finds the first '=' that is not escaped.
std::size_t findSeparator(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The character after a backslash is skipped. So in a\\=b the backslash pair is passed and
        // the '=' at index 3 is found, while a\=b has no separator.
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '=')
            return i;
    }
    return std::string_view::npos;
}

} // namespace

// A name without '/' goes into configFolder(). load() runs here, so a profile that exists but
// cannot be read makes construction throw.
IProfile::IProfile(const std::string& name)
    : filePath(name.find('/') == std::string::npos ? configFolder() / name : std::filesystem::path(name))
{
    load();
}

IProfile::~IProfile()
{
    try {
        flush();
    } catch (const IException&) {
        // A destructor cannot report; callers that care call flush() themselves.
    }
}

std::filesystem::path IProfile::configFolder()
{
    std::filesystem::path folder;
    // XDG_CONFIG_HOME counts only when it is an absolute path. Without it, an empty or unset HOME
    // falls through to /tmp.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        folder = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        folder = "/tmp";
    std::error_code ignored;
    // Creation errors are ignored and the path is returned regardless.
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void IProfile::load()
{
    // Read through the same judged walk as it is written (a link that another user planted on the
    // way is refused), from what was opened.
    int error = 0;
    const int opened = openToRead(filePath, error);
    if (opened < 0) {
        if (error == ENOENT || error == ENOTDIR)
            return;  // no profile yet
        throw ISystemError("profile " + filePath.string() + " cannot be opened: " + std::strerror(error));
    }
    DescriptorInput file(opened);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A profile read in part must not be written back as the whole.
    if (file.readError() != 0)
        throw ISystemError("profile " + filePath.string() + " cannot be read: " + std::strerror(file.readError()));
    std::istringstream in(bytes);
    std::string line;
    std::string application;
    while (std::getline(in, line)) {
        // The CR is removed so that files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a '#' in the first column marks a comment, since lines are not trimmed.
        if (line.empty() || line[0] == '#')
            continue;
        // A header is a whole line framed by brackets, and the keys that follow belong to it until
        // the next header. A repeated header merges into the same application at its first
        // position.
        if (line[0] == '[' && line.back() == ']') {
            application = unescape(std::string_view(line).substr(1, line.size() - 2));
            if (!applications.contains(application))
                applicationOrder.push_back(application);
            applications[application];
            continue;
        }
        const auto separator = findSeparator(line);
        if (separator == std::string_view::npos)
            continue;  // not a key line: skipped rather than failing the whole profile
        // Keys before any header go to the application with the empty name, which takes its place
        // in the order here the first time it is used.
        auto& app = applications[application];
        if (app.order.empty() && app.values.empty()
            && std::find(applicationOrder.begin(), applicationOrder.end(), application) == applicationOrder.end())
            applicationOrder.push_back(application);
        const std::string key = unescape(std::string_view(line).substr(0, separator));
        // A repeated key keeps its first position and takes the last value.
        if (!app.values.contains(key))
            app.order.push_back(key);
        app.values[key] = unescape(std::string_view(line).substr(separator + 1));
    }
}

std::string IProfile::serialize() const
{
    std::ostringstream out;
    for (const auto& name : applicationOrder) {
        const auto& app = applications.at(name);
        // Applications without keys, such as those emptied by deleteElementsWithApplication, are
        // left out of the file.
        if (app.order.empty())
            continue;
        out << '[' << escape(name, true) << "]\n";
        for (const auto& key : app.order)
            out << escape(key, true) << '=' << escape(app.values.at(key), false) << '\n';
        // A blank line closes each section; load() skips it when reading.
        out << '\n';
    }
    return out.str();
}

void IProfile::flush()
{
    if (!dirty)
        return;
    // The user may keep the profile as a link (to a folder of settings under version control, say).
    const WriteResult written = replaceFile(filePath, serialize(), LinkRule::follow);
    if (!written)
        throw ISystemError("profile " + filePath.string() + " cannot be written: " + std::strerror(written.error));
    // dirty is cleared only after a successful write, so a failed flush leaves the changes for a
    // later flush or for the destructor.
    dirty = false;
}

void IProfile::setDefaultApplicationName(const std::string& application)
{
    defaultApplication = application;
}

const std::string* IProfile::find(const std::string& key, const std::string& application) const
{
    const auto app = applications.find(application);
    if (app == applications.end())
        return nullptr;
    const auto value = app->second.values.find(key);
    // Null when either the application or the key is missing.
    return value == app->second.values.end() ? nullptr : &value->second;
}

long IProfile::integerWithKey(const std::string& key) const
{
    return integerWithKey(key, defaultApplication);
}

long IProfile::integerWithKey(const std::string& key, const std::string& application) const
{
    const std::string text = elementWithKey(key, application);
    std::string_view digits = text;
    // Leading blanks and one '+' are stripped because from_chars accepts neither. So " +42 " reads
    // as 42 and "-7" as -7, while "4 2", an empty text and a number beyond the range of long all
    // throw.
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || digits.empty())
        throw IInvalidParameter("profile " + application + "/" + key + ": \"" + text + "\" is not an integer");
    // Only blanks may follow the digits.
    for (const char* rest = end; rest != digits.data() + digits.size(); ++rest)
        if (*rest != ' ' && *rest != '\t')
            throw IInvalidParameter("profile " + application + "/" + key + ": \"" + text + "\" is not an integer");
    return value;
}

long IProfile::integerInRange(const std::string& key, long lowest, long highest, long fallback) const
{
    return integerInRange(key, defaultApplication, lowest, highest, fallback);
}

long IProfile::integerInRange(const std::string& key, const std::string& application, long lowest, long highest,
                              long fallback) const
{
    elementWithKey(key, application);   // a missing key throws here, as the loaders expect
    try {
        const long value = integerWithKey(key, application);
        // With lowest 1, highest 10 and fallback 5, "7" gives 7, while "12" and "x" give 5. Only
        // IInvalidParameter is caught here.
        return value >= lowest && value <= highest ? value : fallback;
    } catch (const IInvalidParameter&) {
        return fallback;
    }
}

std::string IProfile::elementWithKey(const std::string& key) const
{
    return elementWithKey(key, defaultApplication);
}

std::string IProfile::elementWithKey(const std::string& key, const std::string& application) const
{
    if (const std::string* value = find(key, application))
        return *value;
    throw IAccessError("profile " + application + "/" + key + ": no such key");
}

bool IProfile::containsKeyName(const std::string& key, const std::string& application) const
{
    return find(key, application) != nullptr;
}

bool IProfile::containsApplication(const std::string& application) const
{
    const auto app = applications.find(application);
    // An application whose keys were all deleted keeps its map entry but reads as absent here.
    return app != applications.end() && !app->second.order.empty();
}

std::vector<std::string> IProfile::keys(const std::string& application) const
{
    const auto app = applications.find(application);
    // Returns a copy of the order, or an empty list for an unknown application.
    return app == applications.end() ? std::vector<std::string>{} : app->second.order;
}

void IProfile::addOrReplaceElementWithKey(const std::string& key, long value)
{
    addOrReplaceElementWithKey(key, value, defaultApplication);
}

void IProfile::addOrReplaceElementWithKey(const std::string& key, long value, const std::string& application)
{
    // The number is stored as decimal text, so -12 is stored as "-12".
    addOrReplaceElementWithKey(key, std::to_string(value), application);
}

void IProfile::addOrReplaceElementWithKey(const std::string& key, const std::string& value)
{
    addOrReplaceElementWithKey(key, value, defaultApplication);
}

void IProfile::addOrReplaceElementWithKey(const std::string& key, const std::string& value,
                                          const std::string& application)
{
    // An empty key is refused before anything changes.
    if (key.empty())
        throw IInvalidParameter("profile " + application + ": empty key name");
    // A new application is appended to the file order. One that was emptied earlier is still in
    // the map, so it keeps its former place.
    if (!applications.contains(application))
        applicationOrder.push_back(application);
    auto& app = applications[application];
    if (!app.values.contains(key))
        app.order.push_back(key);
    // Texts end at a 0 byte, as they always did in profiles.
    app.values[key] = value.substr(0, value.find('\0'));
    // Set even when the value is unchanged, so the next flush rewrites the file.
    dirty = true;
}

void IProfile::deleteElementWithKey(const std::string& key, const std::string& application)
{
    const auto app = applications.find(application);
    // Removing a key that is not there changes nothing and leaves dirty as it was.
    if (app == applications.end() || !app->second.values.erase(key))
        return;
    // The name is also removed from the order list, so serialize() never looks up a key that
    // values no longer holds.
    std::erase(app->second.order, key);
    dirty = true;
}

void IProfile::deleteElementsWithApplication(const std::string& application)
{
    const auto app = applications.find(application);
    if (app == applications.end() || app->second.order.empty())
        return;
    // The emptied entry stays in the map and in applicationOrder. serialize() therefore skips it,
    // and a later key brings the application back at its old position.
    app->second = {};
    dirty = true;
}
