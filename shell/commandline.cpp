#include "shell/commandline.h"

std::string dataFileFromArgument(const std::string& argument, const std::filesystem::path& programFolder)
{
    const std::filesystem::path name(argument);
    if (name.is_absolute() || programFolder.empty())
        return argument;
    return (programFolder / name).string();
}
