#include "shell/commandline.h"

namespace {

// An entry of any kind counts, a dangling link too: the open then reports what is wrong with it.
bool entryExists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The path without "." and without each ".." that only steps back out of a folder entered just
// before, so that the title shows what the shell meant. A ".." after a link stays: the system takes
// it from where the link leads, not from the folder the link stands in.
std::string plain(const std::filesystem::path& path)
{
    std::filesystem::path result;
    for (const std::filesystem::path& part : path) {
        if (part == ".")
            continue;
        if (part == ".." && result.has_relative_path() && result.filename() != "..") {
            std::error_code error;
            if (std::filesystem::is_directory(std::filesystem::symlink_status(result, error))) {
                result = result.parent_path();
                continue;
            }
        }
        if (part == ".." && result == result.root_path() && !result.empty())
            continue;   // the root's parent is the root
        result /= part;
    }
    return result.string();
}

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    if (arguments.empty())
        return line;
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h")
        line.showUsage = true;
    else if (first != "--")
        line.dataFile = first;
    else if (arguments.size() > 1)
        line.dataFile = arguments[1];
    return line;
}

const char* usageLine()
{
    return "Usage: orvan [--] [data-file.orf]   (without a file: a new database)";
}

std::string dataFileFromArgument(const std::string& argument, const std::filesystem::path& currentFolder,
                                 const std::filesystem::path& programFolder)
{
    const std::filesystem::path name(argument);
    if (name.empty())
        return argument;
    if (name.is_absolute())
        return plain(name);
    const auto inCurrentFolder = currentFolder / name;
    if (!programFolder.empty() && !entryExists(inCurrentFolder) && entryExists(programFolder / name))
        return plain(programFolder / name);
    return plain(currentFolder.empty() ? name : inCurrentFolder);
}
