#include "scripting/engine/scriptfolder.h"

#include "platform/dosservices.h"
#include "platform/fileextension.h"

std::filesystem::path scriptFolder()
{
    return programFolder() / "ORXs";
}

bool isPlainScriptName(std::string_view name)
{
    return hasExtension(name, ".orx") && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool isRunnableScript(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code error;
    return isPlainScriptName(name) && std::filesystem::is_regular_file(folder / name, error);
}
