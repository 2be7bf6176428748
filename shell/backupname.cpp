/*
 * Builds the backup path by dropping a trailing ".orf" and appending ".BAK", keeping the folder.
 */
#include "shell/backupname.h"

#include "platform/fileextension.h"

#include <string>

std::filesystem::path backupFileName(const std::filesystem::path& dataFile)
{
    std::string name = dataFile.filename().string();
    constexpr std::string_view extension = ".orf";
    if (hasExtension(name, extension))
        name.erase(name.size() - extension.size());
    return dataFile.parent_path() / (name + ".BAK");
}
