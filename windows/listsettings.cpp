/*
 * Loads and saves the person list window's settings under the LIST application, using
 * FramePlacement for rectangle, font and column widths and plain profile keys for the rest.
 */
#include "windows/listsettings.h"

#include "platform/iprofile.h"

#include <cstdint>

GListSettings listSettings;

namespace {

// Every key read or written below is filed under this application name.
const std::string application = "LIST";

} // namespace

void loadListSettings(IProfile& profile)
{
    listSettings.rectangle = FramePlacement::readRectangle(profile, application);
    // The current value goes in as the default for the switch.
    listSettings.maximized = FramePlacement::readSwitch(profile, application, "MAXED", listSettings.maximized);
    listSettings.font = FramePlacement::readFont(profile, application);
    listSettings.sortKey = profile.elementWithKey("SORT", application);
    listSettings.floating = FramePlacement::readSwitch(profile, application, "FLOAT", listSettings.floating);
    FramePlacement::readColumnWidths(profile, application, listSettings.widths);
}

void saveListSettings(IProfile& profile)
{
    FramePlacement::writeRectangle(profile, application, listSettings.rectangle);
    profile.addOrReplaceElementWithKey("MAXED", listSettings.maximized, application);
    FramePlacement::writeFont(profile, application, listSettings.font);
    profile.addOrReplaceElementWithKey("SORT", listSettings.sortKey, application);
    profile.addOrReplaceElementWithKey("FLOAT", listSettings.floating, application);
    // The widths go last, in the same order the loader reads them.
    FramePlacement::writeColumnWidths(profile, application, listSettings.widths);
}
