#pragma once

#include <string>

// The full path of the data file the program has open; empty for a new database that was never
// saved. Set by the shell's load, save and new commands; read from any thread (relative names of
// attached files, the scripts' getNameOfTree).
std::string getCurrentFileName();
void setCurrentFileName(const std::string& name);
