#pragma once

#include <filesystem>
#include <string>

// The data file named by the program's first argument: an absolute path is used unchanged, a
// relative name is taken relative to the program's own folder, not to the current folder.
std::string dataFileFromArgument(const std::string& argument, const std::filesystem::path& programFolder);
