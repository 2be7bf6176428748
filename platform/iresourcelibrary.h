#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One item of a menu description: a command item, a separator or a drop-down with its own items.
// Texts keep the '~' mnemonic marker; the GUI layer turns menu descriptions into Qt menus.
struct IMenuItem {
    enum class Kind { command, separator, submenu };
    Kind kind = Kind::command;
    unsigned long id = 0;          // command id, or the drop-down's id (0 for a separator)
    std::string text;
    bool checkable = false;        // a command item that the program shows with a check mark
    std::vector<IMenuItem> items;  // only for drop-downs
};

struct IMenuDescription {
    unsigned long id = 0;
    std::vector<IMenuItem> items;
};

// One key of an accelerator table: a key sequence in Qt's portable form ("Ctrl+S") and the command
// id it sends.
struct IAcceleratorKey {
    std::string keys;
    unsigned long command = 0;
};

struct IAcceleratorTable {
    unsigned long id = 0;
    std::vector<IAcceleratorKey> keys;
};

// The resource module: every numbered user-interface text, the menus and the accelerator tables of
// one language, read from a plain text resource script that a translator can edit. The module is
// looked up beside the program (or in the installed data folder), never in the current folder, and
// loading it runs no code. Lookups of a number that the module lacks throw IAccessError.
class IResourceLibrary {
public:
    // Finds and reads module `name` ("ORVAN"); throws IException when it cannot be found or read.
    explicit IResourceLibrary(const std::string& name);
    // Reads a module from a given resource script (tests, other languages).
    static std::unique_ptr<IResourceLibrary> fromFile(const std::filesystem::path& script);

    std::string loadText(unsigned long id) const;
    const IMenuDescription& loadMenu(unsigned long id) const;
    const IAcceleratorTable& loadAccelerators(unsigned long id) const;

    bool hasText(unsigned long id) const;
    const std::filesystem::path& path() const { return scriptPath; }

private:
    IResourceLibrary() = default;
    void parse(const std::filesystem::path& script);

    std::filesystem::path scriptPath;
    std::map<unsigned long, std::string> texts;
    std::map<unsigned long, IMenuDescription> menus;
    std::map<unsigned long, IAcceleratorTable> accelerators;
};

// The program's one resource module, set by start-up.
extern IResourceLibrary* resourceLibrary;

// "Text N" of the program's resource module, or "" when no module is loaded (tests of pure logic).
std::string loadText(unsigned long id);
