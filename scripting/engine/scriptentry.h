#pragma once

// Shared by the files of the external functions: the entry point the interpreter calls, and the
// checks of argument count and form that every function makes before it touches a record.

#include "scripting/engine/grexxcall.h"
#include "scripting/engine/gscriptsession.h"

#include <optional>
#include <string_view>

// A function body answers true for a valid call (its result set) and false for an incorrect one,
// which the interpreter raises in the script as error 40.
using ScriptFunctionBody = bool (*)(GRexxCall&, GScriptSession&);

// The C entry point for a body: finds the run's session, and never lets an exception out into the
// interpreter (a failed allocation is an incorrect call).
template <ScriptFunctionBody Body>
APIRET APIENTRY scriptEntry(PCSZ, ULONG count, PRXSTRING arguments, PCSZ, PRXSTRING result)
{
    GScriptSession* session = GScriptSession::current();
    if (session == nullptr)
        return 1;
    GRexxCall call(count, arguments, result);
    try {
        return Body(call, *session) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

// Exactly one argument, given; nullopt otherwise.
inline std::optional<std::string_view> onlyArgument(const GRexxCall& call)
{
    return call.count() == 1 ? call.argument(0) : std::nullopt;
}

// No argument or one given argument: true, with `argument` set when there is one.
inline bool optionalArgument(const GRexxCall& call, std::optional<std::string_view>& argument)
{
    if (call.count() > 1)
        return false;
    argument = call.argument(0);
    return call.count() == 0 || argument.has_value();
}

// The confirmation results "1" and "0".
inline bool setFlag(GRexxCall& call, bool flag)
{
    return call.setResult(std::string_view(flag ? "1" : "0"));
}
