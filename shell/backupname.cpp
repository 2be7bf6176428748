#include "shell/backupname.h"

#include <algorithm>
#include <cctype>
#include <string>

std::filesystem::path backupFileName(const std::filesystem::path& dataFile)
{
    std::string name = dataFile.filename().string();
    constexpr std::string_view extension = ".orf";
    const bool endsInOrf = name.size() > extension.size()
        && std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](char wanted, char given) { return wanted == std::tolower(static_cast<unsigned char>(given)); });
    if (endsInOrf)
        name.erase(name.size() - extension.size());
    return dataFile.parent_path() / (name + ".BAK");
}
