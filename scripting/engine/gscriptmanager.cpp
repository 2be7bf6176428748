#include "scripting/engine/gscriptmanager.h"

#include "platform/iprofile.h"
#include "platform/settingranges.h"
#include "scripting/engine/scriptfolder.h"
#include "scripting/engine/scriptheader.h"

IRectangle scriptWindowRect;
ScriptWindowFont scriptWindowFont;
GScriptManager* scriptManagerPointer = nullptr;
GScriptManager scriptManager(scriptFolder());

namespace {

const std::string listApplication = "REXXSCRIPTS";
const std::string windowApplication = "REXX";

}  // namespace

GScriptManager::GScriptManager(std::filesystem::path folder)
    : scriptFolderPath(std::move(folder)), previous(scriptManagerPointer)
{
    scriptManagerPointer = this;
}

GScriptManager::~GScriptManager()
{
    if (scriptManagerPointer == this)
        scriptManagerPointer = previous;
}

std::string GScriptManager::entry(std::size_t i, bool which) const
{
    if (i < 1 || i > entries.size())
        return {};
    return which ? entries[i - 1].file : entries[i - 1].title;
}

void GScriptManager::add(const std::string& file, const std::string& title)
{
    if (entries.size() >= maximumEntries)
        entries.erase(entries.begin());
    entries.push_back({file, normalizedWhiteSpace(title)});
}

bool GScriptManager::contains(const std::string& file) const
{
    for (const auto& existing : entries)
        if (existing.file == file)
            return true;
    return false;
}

void GScriptManager::setCurrent(const std::string& file, const std::string& title)
{
    chosenFile = file;
    chosenTitle = title;
}

void GScriptManager::loadSettings(const IProfile& profile)
{
    for (const auto& key : profile.keys(listApplication)) {
        const auto file = profile.elementWithKey(key, listApplication);
        if (!isPlainScriptName(file))
            continue;   // a name that could reach a file outside the script folder
        // A script that is not there now (a folder not mounted, a file being renamed) keeps its
        // place with an empty title; only a regular file is opened, so that a pipe cannot hold up
        // the start.
        ScriptHeader header;
        if (isRunnableScript(scriptFolderPath, file))
            readScriptHeader(scriptFolderPath, file, header);
        add(file, header.title);
    }

    const auto coordinate = [&](const char* key) {
        return profile.integerInRange(key, windowApplication, SettingRange::lowestCoordinate,
                                      SettingRange::highestCoordinate, 0);
    };
    const long maxY = coordinate("MAXY");
    const long maxX = coordinate("MAXX");
    const long minY = coordinate("MINY");
    const long minX = coordinate("MINX");
    scriptWindowRect = IRectangle(IPoint{int(minX), int(minY)}, IPoint{int(maxX), int(maxY)});
    auto faceName = profile.elementWithKey("FONTNAME", windowApplication);
    const long pointSize = profile.integerInRange("FONTSIZE", windowApplication, SettingRange::lowestPointSize,
                                                  SettingRange::highestPointSize, ScriptWindowFont().pointSize);
    scriptWindowFont = {std::move(faceName), int(pointSize)};
}

void GScriptManager::saveSettings(IProfile& profile) const
{
    // Keys beyond the list (an older, longer list, or keys written by hand) would come back at the
    // next start as further entries.
    profile.deleteElementsWithApplication(listApplication);
    for (std::size_t i = 0; i < entries.size(); ++i)
        profile.addOrReplaceElementWithKey(std::to_string(i + 1), entries[i].file, listApplication);

    profile.addOrReplaceElementWithKey("MINX", long(scriptWindowRect.minX), windowApplication);
    profile.addOrReplaceElementWithKey("MINY", long(scriptWindowRect.minY), windowApplication);
    profile.addOrReplaceElementWithKey("MAXX", long(scriptWindowRect.maxX), windowApplication);
    profile.addOrReplaceElementWithKey("MAXY", long(scriptWindowRect.maxY), windowApplication);
    profile.addOrReplaceElementWithKey("FONTNAME", scriptWindowFont.faceName, windowApplication);
    profile.addOrReplaceElementWithKey("FONTSIZE", long(scriptWindowFont.pointSize), windowApplication);
}
