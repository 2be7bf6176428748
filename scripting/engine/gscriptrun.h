#pragma once

#include "scripting/engine/grexxthread.h"
#include "scripting/engine/gscriptsession.h"

#include <filesystem>
#include <string>

class GMankind;
class GScriptHost;

// One run of a script against the database: the interpreter on a thread of its own (GRexxThread)
// with the 47 external functions, the script state prepared before the script starts and cleaned
// up after it ends (GScriptSession). The output window holds one per run:
//
//     GScriptRun run(*mankind, host);
//     run.start(scriptFolder() / file, "", {.output = ..., .ended = ...});
//     ...  run.stop() on the Stop button; isRunning() while the close request must be refused.
//
// `output` receives the script's standard output and standard error, raw, in chunks as they come
// (the output window splits them into list lines); `ended` follows once, after the last chunk, with
// the return codes. Both run on the reader thread: queue the widget work, never wait on the GUI
// thread there. The database lock is held only inside each function call and around the set-up and
// clean-up; the caller keeps the program busy (no edits by the user) for the whole run.
class GScriptRun {
public:
    GScriptRun(GMankind& database, GScriptHost& host) : session(database, host) {}
    // Stops a running script and waits for its end; not from a callback.
    ~GScriptRun() = default;

    // False when a script is running already (here or in another run), the path is not absolute,
    // or the output could not be redirected; nothing was started then.
    bool start(const std::filesystem::path& script, const std::string& argument,
               GRexxThread::Callbacks callbacks);
    void stop() { thread.stop(); }
    bool isRunning() const { return thread.isRunning(); }
    void wait() { thread.wait(); }

private:
    GScriptSession session;
    GRexxThread thread;   // after the session: it is stopped and joined first
};
