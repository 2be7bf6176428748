#include "windows/eventssettings.h"

#include "platform/iprofile.h"

#include <cstdint>

GEventsSettings eventsSettings;

namespace {

const std::string application = "GEvents";

std::string columnKey(int column)
{
    return "COL" + std::to_string(column);
}

} // namespace

void loadEventsSettings(IProfile& profile)
{
    eventsSettings.rectangle = FramePlacement::readRectangle(profile, application);
    eventsSettings.maximized = int(profile.integerWithKey("MAXED", application));
    eventsSettings.font = FramePlacement::readFont(profile, application);
    for (int column = 1; column <= GEventList::columns; ++column)
        eventsSettings.widths[std::size_t(column - 1)] = std::int16_t(profile.integerWithKey(columnKey(column), application));
}

void saveEventsSettings(IProfile& profile)
{
    FramePlacement::writeRectangle(profile, application, eventsSettings.rectangle);
    profile.addOrReplaceElementWithKey("MAXED", eventsSettings.maximized, application);
    FramePlacement::writeFont(profile, application, eventsSettings.font);
    for (int column = 1; column <= GEventList::columns; ++column)
        profile.addOrReplaceElementWithKey(columnKey(column), eventsSettings.widths[std::size_t(column - 1)], application);
}
