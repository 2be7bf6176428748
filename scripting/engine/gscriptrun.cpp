/*
 * Starts a run: the thread gets the external functions and hooks that begin and end the session on
 * the script thread.
 */
#include "scripting/engine/gscriptrun.h"

#include "scripting/engine/scriptfunctions.h"

bool GScriptRun::start(const std::filesystem::path& script, const std::string& argument,
                       GRexxThread::Callbacks callbacks)
{
    GRexxThread::Hooks hooks{scriptFunctions(), [this] { return session.begin(); }, [this] { session.end(); }};
    return thread.start(script, argument, std::move(hooks), std::move(callbacks));
}
