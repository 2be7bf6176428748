#include "scripting/engine/scriptfolder.h"

#include "platform/dosservices.h"

std::filesystem::path scriptFolder()
{
    return programFolder() / "ORXs";
}

bool isPlainScriptName(std::string_view name)
{
    constexpr std::string_view extension = ".orx";
    return name.size() > extension.size() && name.ends_with(extension) &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool isRunnableScript(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code error;
    return isPlainScriptName(name) && std::filesystem::is_regular_file(folder / name, error);
}
