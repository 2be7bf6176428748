#include "shell/commandline.h"

namespace {

// An entry of any kind counts, a dangling link too: the open then reports what is wrong with it.
bool entryExists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

std::string dataFileFromArgument(const std::string& argument, const std::filesystem::path& currentFolder,
                                 const std::filesystem::path& programFolder)
{
    const std::filesystem::path name(argument);
    if (name.is_absolute() || name.empty())
        return argument;
    const auto inCurrentFolder = currentFolder / name;
    if (!programFolder.empty() && !entryExists(inCurrentFolder) && entryExists(programFolder / name))
        return (programFolder / name).string();
    return currentFolder.empty() ? argument : inCurrentFolder.string();
}
