#pragma once

#include "platform/igeometry.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class IProfile;

// The face name and point size of the script output window's line list, as the profile keeps them.
struct ScriptWindowFont {
    std::string faceName = "System VIO";
    int pointSize = 10;
};

// Read by the output window when it opens and written when it closes; loaded and saved with the
// scripting settings. No saved rectangle: all four coordinates 0.
extern IRectangle scriptWindowRect;
extern ScriptWindowFont scriptWindowFont;

// The script side of the program that lives as long as the process: the Scripts menu list of at most
// 16 scripts (file name and title), the script chosen for the next run, and the settings of the
// scripting subsystem, profile applications "REXXSCRIPTS" (the menu list) and "REXX" (rectangle and
// font of the output window). The external functions are registered per run on the script thread
// (GScriptRun), not here. Used by the GUI thread only.
class GScriptManager {
public:
    static constexpr std::size_t maximumEntries = 16;

    // The script folder the stored names are looked up in; `scriptManagerPointer` := this until it
    // is destroyed.
    explicit GScriptManager(std::filesystem::path folder);
    ~GScriptManager();
    GScriptManager(const GScriptManager&) = delete;
    GScriptManager& operator=(const GScriptManager&) = delete;

    const std::filesystem::path& folder() const { return scriptFolderPath; }

    std::size_t count() const { return entries.size(); }
    // File name (which true) or title (which false) of entry i, 1..count; empty outside.
    std::string entry(std::size_t i, bool which) const;
    // Appends an entry, white space in the title made single blanks; the 17th drops the oldest.
    void add(const std::string& file, const std::string& title);
    // An entry with exactly this file name (case-sensitive).
    bool contains(const std::string& file) const;
    void setCurrent(const std::string& file, const std::string& title);
    const std::string& currentFile() const { return chosenFile; }
    const std::string& currentTitle() const { return chosenTitle; }

    // The settings loader: every "REXXSCRIPTS" key in the profile's order names a script; names that
    // are not plain script names are skipped, and a script that cannot be read gets an empty title
    // (it stays on the list, and running it reports the missing file). Then "REXX": the
    // rectangle once all four corners are read, then the font once both keys are read. A missing key
    // throws IException (the caller ignores it), ending the loader there.
    void loadSettings(const IProfile& profile);
    // The settings saver: "REXXSCRIPTS" emptied, then keys "1".."count"; then "REXX". Throws
    // IException when the profile fails.
    void saveSettings(IProfile& profile) const;

private:
    struct Entry {
        std::string file;
        std::string title;
    };

    std::filesystem::path scriptFolderPath;
    std::vector<Entry> entries;
    std::string chosenFile;
    std::string chosenTitle;
    GScriptManager* previous;
};

// The program's one manager, for the script folder beside the program, built before main runs; and
// the pointer through which the run dialog reaches it.
extern GScriptManager scriptManager;
extern GScriptManager* scriptManagerPointer;
