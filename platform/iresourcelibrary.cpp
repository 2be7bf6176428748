/*
 * Loads a resource script into three maps keyed by number, for texts, menus and accelerator
 * tables, which the load calls then hand out. parse() drives a Parser that reads one statement per
 * line, skipping blank and '#' lines, and descends recursively through SUBMENU blocks. Any syntax
 * error or duplicate number throws a ScriptError naming the file and line. The constructor finds
 * the script beside the program by name, while fromFile() reads a given path. The global
 * resourceLibrary and the free loadText() let other code fetch texts, with an empty result when no
 * library is set or the text is missing.
 */
#include "platform/iresourcelibrary.h"

#include "platform/dosservices.h"
#include "platform/iexception.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

// The resource script, one statement per line ('#' starts a comment line):
//
//   TEXT <number> "<words>"             a numbered text; \" \\ \n \t escapes
//   MENU <number>                       a menu bar or pop-up menu, its items up to END
//     ITEM <id> "<text>" [CHECKABLE]    a command item ('~' before the mnemonic); CHECKABLE when
//                                       the program sets or clears a check mark on it
//     SEPARATOR
//     SUBMENU <id> "<text>"             a drop-down, its items up to the matching END
//     END
//   END
//   ACCELTABLE <number>                 keys up to END
//     KEY "<Qt key sequence>" <command>
//   END

IResourceLibrary* resourceLibrary = nullptr;

namespace {

struct Line {
    int number = 0;
    std::string_view rest;
};

class ScriptError : public IException {
public:
    // The message reads as path:line: what, for example menus.rc:12: unterminated text.
    ScriptError(const std::filesystem::path& path, int line, const std::string& what)
        : IException(path.string() + ":" + std::to_string(line) + ": " + what)
    {
    }
};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // A trailing '\r' is stripped too, because the file is opened in binary mode and CRLF lines
    // keep it.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view word(std::string_view& text)
{
    // Returns the first word up to a blank and leaves `text` starting at the blank after it. Both
    // are empty when only blanks remain.
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    auto first = text.substr(0, end);
    text.remove_prefix(end);
    return first;
}

class Parser {
public:
    Parser(const std::filesystem::path& path, std::istream& in) : path(path), in(in) {}

    // keyword and rest point into `current`, so they stay valid only until the next call reads
    // another line.
    bool next(std::string_view& keyword, std::string_view& rest)
    {
        while (std::getline(in, current)) {
            // Counted before any line is skipped, so error messages give the line number in the
            // file.
            ++lineNumber;
            rest = trimmed(current);
            if (rest.empty() || rest.front() == '#')
                continue;
            keyword = word(rest);
            return true;
        }
        return false;
    }

    unsigned long number(std::string_view& rest)
    {
        const auto text = word(rest);
        unsigned long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole word must be a number, so "12a", "-1" and a value beyond unsigned long all
        // fail.
        if (error != std::errc() || end != text.data() + text.size())
            fail("expected a number, found \"" + std::string(text) + "\"");
        return value;
    }

    std::string quoted(std::string_view& rest)
    {
        rest = trimmed(rest);
        if (rest.empty() || rest.front() != '"')
            fail("expected a quoted text");
        std::string text;
        std::size_t i = 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            if (rest[i] == '\\' && i + 1 < rest.size()) {
                const char escaped = rest[++i];
                text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                text += rest[i];
            }
        }
        // Reaching the end of the line without a closing quote is an error, and so is a line
        // ending in a lone backslash.
        if (i == rest.size())
            fail("unterminated text");
        rest.remove_prefix(i + 1);
        return text;
    }

    void expectEnd(std::string_view rest)
    {
        if (!trimmed(rest).empty())
            fail("unexpected \"" + std::string(trimmed(rest)) + "\"");
    }

    // Reports the current line, which is the last one next() read.
    [[noreturn]] void fail(const std::string& what) const { throw ScriptError(path, lineNumber, what); }

    void menuItems(std::vector<IMenuItem>& items)
    {
        std::string_view keyword;
        std::string_view rest;
        while (next(keyword, rest)) {
            // An END closes the innermost open block, so each nested submenu needs its own END.
            if (keyword == "END") {
                expectEnd(rest);
                return;
            }
            IMenuItem item;
            if (keyword == "SEPARATOR") {
                item.kind = IMenuItem::Kind::separator;
            } else if (keyword == "ITEM" || keyword == "SUBMENU") {
                item.kind = keyword == "ITEM" ? IMenuItem::Kind::command : IMenuItem::Kind::submenu;
                item.id = number(rest);
                item.text = quoted(rest);
                // CHECKABLE is recognised only after ITEM. After SUBMENU it stays in rest and
                // expectEnd rejects it.
                if (item.kind == IMenuItem::Kind::command && trimmed(rest) == "CHECKABLE") {
                    item.checkable = true;
                    rest = {};
                }
            } else {
                fail("unknown menu statement \"" + std::string(keyword) + "\"");
            }
            expectEnd(rest);
            // A submenu's items are read before the submenu itself is stored, so blocks are parsed
            // depth first.
            if (item.kind == IMenuItem::Kind::submenu)
                menuItems(item.items);
            items.push_back(std::move(item));
        }
        // Reaching the end of the file inside a block is an error.
        fail("menu without END");
    }

    void accelerators(IAcceleratorTable& table)
    {
        std::string_view keyword;
        std::string_view rest;
        while (next(keyword, rest)) {
            if (keyword == "END") {
                expectEnd(rest);
                return;
            }
            if (keyword != "KEY")
                fail("unknown accelerator statement \"" + std::string(keyword) + "\"");
            IAcceleratorKey key;
            key.keys = quoted(rest);
            key.command = number(rest);
            expectEnd(rest);
            table.keys.push_back(std::move(key));
        }
        fail("accelerator table without END");
    }

private:
    // Held as a reference, so the path passed to the constructor must outlive the parser.
    const std::filesystem::path& path;
    std::istream& in;
    std::string current;
    int lineNumber = 0;
};

std::filesystem::path findModule(const std::string& name)
{
    const auto folder = programFolder();
    const std::string file = name + ".rc";
    // Looked for beside the program, then in its resources folder, then in share/orvan next to the
    // program's folder; the first regular file found wins.
    for (const auto& candidate : {folder / file, folder / "resources" / file,
                                  folder.parent_path() / "share" / "orvan" / file}) {
        std::error_code error;
        // An error from the check counts as not found rather than throwing.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    throw IAccessError("resource module " + file + " not found beside " + folder.string());
}

} // namespace

IResourceLibrary::IResourceLibrary(const std::string& name)
{
    // Errors in finding or parsing the script propagate, so no partly loaded library is
    // constructed.
    parse(findModule(name));
}

std::unique_ptr<IResourceLibrary> IResourceLibrary::fromFile(const std::filesystem::path& script)
{
    std::unique_ptr<IResourceLibrary> library(new IResourceLibrary);
    library->parse(script);
    return library;
}

void IResourceLibrary::parse(const std::filesystem::path& script)
{
    // Binary mode keeps every byte, and trimmed() removes the '\r' of CRLF lines.
    std::ifstream in(script, std::ios::binary);
    if (!in)
        throw ISystemError("resource module " + script.string() + " cannot be opened");
    scriptPath = script;
    Parser parser(script, in);
    std::string_view keyword;
    std::string_view rest;
    while (parser.next(keyword, rest)) {
        if (keyword == "TEXT") {
            const auto id = parser.number(rest);
            auto text = parser.quoted(rest);
            parser.expectEnd(rest);
            // Texts, menus and tables are numbered separately, and a number may be used only once
            // within each kind.
            if (!texts.emplace(id, std::move(text)).second)
                parser.fail("text " + std::to_string(id) + " given twice");
        } else if (keyword == "MENU") {
            IMenuDescription menu;
            menu.id = parser.number(rest);
            parser.expectEnd(rest);
            parser.menuItems(menu.items);
            // Checked only after the items are read, so a duplicate menu is reported at its END
            // line.
            if (!menus.emplace(menu.id, std::move(menu)).second)
                parser.fail("menu given twice");
        } else if (keyword == "ACCELTABLE") {
            IAcceleratorTable table;
            table.id = parser.number(rest);
            parser.expectEnd(rest);
            parser.accelerators(table);
            if (!accelerators.emplace(table.id, std::move(table)).second)
                parser.fail("accelerator table given twice");
        } else {
            parser.fail("unknown statement \"" + std::string(keyword) + "\"");
        }
    }
}

std::string IResourceLibrary::loadText(unsigned long id) const
{
    const auto found = texts.find(id);
    // A missing id throws IAccessError. The references returned for menus and tables stay valid as
    // long as the library does.
    if (found == texts.end())
        throw IAccessError("resource module: no text " + std::to_string(id));
    return found->second;
}

bool IResourceLibrary::hasText(unsigned long id) const
{
    return texts.contains(id);
}

const IMenuDescription& IResourceLibrary::loadMenu(unsigned long id) const
{
    const auto found = menus.find(id);
    if (found == menus.end())
        throw IAccessError("resource module: no menu " + std::to_string(id));
    return found->second;
}

const IAcceleratorTable& IResourceLibrary::loadAccelerators(unsigned long id) const
{
    const auto found = accelerators.find(id);
    if (found == accelerators.end())
        throw IAccessError("resource module: no accelerator table " + std::to_string(id));
    return found->second;
}

std::string loadText(unsigned long id)
{
    // The empty text stands both for no library and for a missing id, since the caught IException
    // covers the lookup failure.
    if (!resourceLibrary)
        return {};
    try {
        return resourceLibrary->loadText(id);
    } catch (const IException&) {
        return {};
    }
}
