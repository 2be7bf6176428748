#pragma once

#include <optional>
#include <string>

// The program from its resource module to its last saved setting, run inside an application
// object that the caller has made: the resource module, the date format, the settings loaders, the
// main window with the data file named on the command line, the message loop, and the settings
// savers. Writes the start-up marks from "2 " on (the caller writes "1 " before anything else).
// Answers the exit code: 0 after a normal end, 1 when the resource module cannot be loaded.
int runProgram(const std::optional<std::string>& firstArgument);

// The profile that keeps the settings; tests point it elsewhere.
inline constexpr const char* profileName = "ORVAN.INI";

// Registers the settings loaders and savers of the modules that have them.
class GMankind;
void registerProgramSettings(GMankind& database);
