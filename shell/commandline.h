#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the program's arguments (after its own name) ask for: the data file named by the first one,
// or the usage line (--help, -h). `--` ends the options, so that the argument after it names the
// file, also one whose name starts with a dash; further arguments are ignored.
struct CommandLine {
    bool showUsage = false;
    std::optional<std::string> dataFile;
};
CommandLine readCommandLine(const std::vector<std::string>& arguments);
// How to start the program, one line for standard output.
const char* usageLine();

// The data file named by the program's first argument, as a plain path ("." taken out, and ".."
// with the folder before it where that is a folder, not a link: a link's ".." is where it leads). An absolute path is used as it
// stands. A relative name means what it meant where the user typed it: the file in the current
// folder. Only where nothing of that name stands there but a file of it lies beside the program is
// that one taken, so that a name given as older versions took it (from the program's folder) still
// opens.
std::string dataFileFromArgument(const std::string& argument, const std::filesystem::path& currentFolder,
                                 const std::filesystem::path& programFolder);
