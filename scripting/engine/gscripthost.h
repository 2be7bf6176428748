#pragma once

#include <string>

// What a script run needs from the program around it. The output window supplies it; tests supply a
// stand-in. Every call comes from the script thread while the script waits; the database lock is not
// held, so an implementation may wait for the GUI thread (a blocking queued call) but must not take
// the database lock on the script thread's behalf.
class GScriptHost {
public:
    virtual ~GScriptHost() = default;

    // The full path of the open data file; empty for a new, unsaved database (getNameOfTree).
    virtual std::string dataFileName() = 0;
    // A file dialog in open mode with this title and initial name, owned by the output window; the
    // chosen file's full name, or empty when cancelled (getFilename).
    virtual std::string chooseFile(const std::string& title, const std::string& initialName) = 0;
    // An accepted import left unconnected persons staged: true keeps them for a later importDone,
    // false discards them. With the "keep unconnected imports" option on, the answer is true without
    // asking; otherwise the user is asked (text 2618, Yes and No), owned by the output window.
    virtual bool keepImportLeftovers() = 0;
};
