#pragma once

#include "scripting/engine/gscriptstate.h"

#include <mutex>

class GFamily;
class GMankind;
class GPerson;
class GScriptHost;

// The script functions' one way to the database during a run: the database with its lock, the
// script state, and the host for what only the program around can answer.
//
// A run is bracketed by begin() and end() on the script thread:
// - begin discards whatever an earlier run left staged, opens a change batch that spans the run, and
//   builds the script state from the database.
// - end discards what is still staged (an import that no importDone took over must never surface in
//   a later run), and when the script changed records of the database, closes the batch so that the
//   database counts as modified and the views redraw what changed (partnership and child order
//   included).
// Each script function takes the lock (lockDatabase) for its own call only, never while the host
// waits for the user.
class GScriptSession {
public:
    GScriptSession(GMankind& database, GScriptHost& host) : db(database), programHost(host) {}
    GScriptSession(const GScriptSession&) = delete;
    GScriptSession& operator=(const GScriptSession&) = delete;

    bool begin();
    void end();
    // The session whose run is on the calling thread, or null.
    static GScriptSession* current();

    [[nodiscard]] std::unique_lock<std::recursive_mutex> lockDatabase();
    GMankind& database() { return db; }
    GScriptHost& host() { return programHost; }
    GScriptState& state() { return scriptState; }

    // Called by the setters after they changed a record: staged records do not count, records of the
    // database are stamped for the run's change batch (for a family, both partners).
    void noteEdited(GPerson& person);
    void noteEdited(GFamily& family);

    // Discards every staged record (an import not taken over).
    void discardStaged();

private:
    GMankind& db;
    GScriptHost& programHost;
    GScriptState scriptState;
    bool recordsEdited = false;
};
