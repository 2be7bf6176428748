#include "shell/commandline.h"

namespace {

// An entry of any kind counts, a dangling link too: the open then reports what is wrong with it.
bool entryExists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string plain(const std::filesystem::path& path)
{
    return path.lexically_normal().string();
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
