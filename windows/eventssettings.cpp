/*
 * Loads and saves the event window's settings under the profile application GEvents, using the
 * FramePlacement readers and writers for the rectangle, font and column widths. The floating
 * member is neither read nor written.
 */
#include "windows/eventssettings.h"

#include "platform/iprofile.h"

#include <cstdint>

GEventsSettings eventsSettings;

namespace {

const std::string application = "GEvents";

} // namespace

void loadEventsSettings(IProfile& profile)
{
    eventsSettings.rectangle = FramePlacement::readRectangle(profile, application);
    // The current value is the fallback, so a MAXED outside 0 or 1 leaves the default in place.
    eventsSettings.maximized = FramePlacement::readSwitch(profile, application, "MAXED", eventsSettings.maximized);
    eventsSettings.font = FramePlacement::readFont(profile, application);
    // The span's size decides the keys: GEventList::ColumnWidths yields COL1 onwards, one key per
    // entry.
    FramePlacement::readColumnWidths(profile, application, eventsSettings.widths);
}

void saveEventsSettings(IProfile& profile)
{
    FramePlacement::writeRectangle(profile, application, eventsSettings.rectangle);
    profile.addOrReplaceElementWithKey("MAXED", eventsSettings.maximized, application);
    FramePlacement::writeFont(profile, application, eventsSettings.font);
    FramePlacement::writeColumnWidths(profile, application, eventsSettings.widths);
}
