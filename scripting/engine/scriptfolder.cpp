#include "scripting/engine/scriptfolder.h"

#include "platform/dosservices.h"

#include <algorithm>
#include <cctype>

std::filesystem::path scriptFolder()
{
    return programFolder() / "ORXs";
}

bool isPlainScriptName(std::string_view name)
{
    constexpr std::string_view extension = ".orx";
    if (name.size() <= extension.size())
        return false;
    const auto ending = name.substr(name.size() - extension.size());
    const bool isScript = std::equal(ending.begin(), ending.end(), extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return isScript && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool isRunnableScript(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code error;
    return isPlainScriptName(name) && std::filesystem::is_regular_file(folder / name, error);
}
