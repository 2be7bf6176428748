#pragma once

#include <filesystem>
#include <string_view>

// The folder of the script files: "ORXs" beside the program, whatever the current folder is, so that
// what is offered and run does not depend on where the program was started.
std::filesystem::path scriptFolder();

// A name a script may be stored and run under: a plain file name (no folder part, not "." or "..")
// ending in ".orx" in any mix of case, as scripts named on a system that ignores case are. Names from the profile are checked with it, so that no stored name reaches a
// file outside the script folder.
bool isPlainScriptName(std::string_view name);

// A plain script name of a regular file in the folder.
bool isRunnableScript(const std::filesystem::path& folder, std::string_view name);

// Why the script of that name in the folder cannot be run, as an errno value: the system's reason
// when it is not there or cannot be read, EISDIR for a folder, ESPIPE for a pipe or device, ENOENT
// for a name that is not a plain script name; 0 when it can be run.
int scriptFileFault(const std::filesystem::path& folder, std::string_view name);
