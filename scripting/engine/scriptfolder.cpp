/*
 * Finds the script folder beside the program and checks script names and files in it, so that only
 * plain ".orx" names of regular, readable files are listed or run.
 */
#include "scripting/engine/scriptfolder.h"

#include "platform/dosservices.h"
#include "platform/fileextension.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

std::filesystem::path scriptFolder()
{
    return programFolder() / "ORXs";
}

bool isPlainScriptName(std::string_view name)
{
    // The view is three characters long so that it takes in the NUL byte: a name with a slash, a
    // backslash or an embedded zero is refused, as is one without the extension.
    return hasExtension(name, ".orx") && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool isRunnableScript(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code error;
    return isPlainScriptName(name) && std::filesystem::is_regular_file(folder / name, error);
}

int scriptFileFault(const std::filesystem::path& folder, std::string_view name)
{
    if (!isPlainScriptName(name))
        return ENOENT;
    const std::string path = (folder / name).string();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    // Anything that exists but is neither a folder nor a regular file, such as a pipe or a device,
    // is reported as ESPIPE.
    if (!S_ISREG(status.st_mode))
        return ESPIPE;
    return ::access(path.c_str(), R_OK) == 0 ? 0 : errno;
}
