#pragma once

#include <filesystem>
#include <string>

// The data file named by the program's first argument. An absolute path is used unchanged. A
// relative name means what it meant where the user typed it: the file in the current folder. Only
// where nothing of that name stands there but a file of it lies beside the program is that one
// taken, so that a name given as older versions took it (from the program's folder) still opens.
std::string dataFileFromArgument(const std::string& argument, const std::filesystem::path& currentFolder,
                                 const std::filesystem::path& programFolder);
