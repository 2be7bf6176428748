#include "windows/listsettings.h"

#include "platform/iprofile.h"

#include <cstdint>

GListSettings listSettings;

namespace {

const std::string application = "LIST";

std::string columnKey(int column)
{
    return "COL" + std::to_string(column);
}

} // namespace

void loadListSettings(IProfile& profile)
{
    listSettings.rectangle = FramePlacement::readRectangle(profile, application);
    listSettings.maximized = int(profile.integerWithKey("MAXED", application));
    listSettings.font = FramePlacement::readFont(profile, application);
    listSettings.sortKey = profile.elementWithKey("SORT", application);
    listSettings.floating = int(profile.integerWithKey("FLOAT", application));
    for (int column = 1; column <= GPersonList::columns; ++column)
        listSettings.widths[std::size_t(column - 1)] = std::int16_t(profile.integerWithKey(columnKey(column), application));
}

void saveListSettings(IProfile& profile)
{
    FramePlacement::writeRectangle(profile, application, listSettings.rectangle);
    profile.addOrReplaceElementWithKey("MAXED", listSettings.maximized, application);
    FramePlacement::writeFont(profile, application, listSettings.font);
    profile.addOrReplaceElementWithKey("SORT", listSettings.sortKey, application);
    profile.addOrReplaceElementWithKey("FLOAT", listSettings.floating, application);
    for (int column = 1; column <= GPersonList::columns; ++column)
        profile.addOrReplaceElementWithKey(columnKey(column), listSettings.widths[std::size_t(column - 1)], application);
}
