/*
 * Keeps the placement and font of the settings and search windows in two globals. One shared
 * loader and saver move them to and from the profile under OPTIONS and SEARCH, and
 * rememberPlacement takes them from a live window.
 */
#include "windows/toolwindowsettings.h"

#include "platform/gui/iwindowplacement.h"
#include "platform/iprofile.h"

#include <QWidget>

GToolWindowSettings optionsWindowSettings;
GToolWindowSettings searchWindowSettings;

namespace {

void load(IProfile& profile, const std::string& application, GToolWindowSettings& settings)
{
    const IRectangle read = FramePlacement::readRectangle(profile, application);
    // Rebuilding from two corners puts the smaller coordinates at the lower left, whatever order
    // the profile held them in.
    settings.rectangle = IRectangle(read.bottomLeft(), read.topRight());
    settings.font = FramePlacement::readFont(profile, application);
}

void save(IProfile& profile, const std::string& application, const GToolWindowSettings& settings)
{
    FramePlacement::writeRectangle(profile, application, settings.rectangle);
    FramePlacement::writeFont(profile, application, settings.font);
}

} // namespace

void loadOptionsSettings(IProfile& profile)
{
    load(profile, "OPTIONS", optionsWindowSettings);
}

void loadSearchSettings(IProfile& profile)
{
    load(profile, "SEARCH", searchWindowSettings);
}

void saveOptionsSettings(IProfile& profile)
{
    save(profile, "OPTIONS", optionsWindowSettings);
}

void saveSearchSettings(IProfile& profile)
{
    save(profile, "SEARCH", searchWindowSettings);
}

void rememberPlacement(const QWidget& window, GToolWindowSettings& settings)
{
    const IRectangle placement = IWindowPlacement::frameRectangle(&window);
    // A placement that fails isUsable leaves the last remembered rectangle in place.
    if (IWindowPlacement::isUsable(placement))
        settings.rectangle = placement;
    // The font is always taken, even when the placement was not.
    settings.font = {window.font().family().toStdString(), window.font().pointSize()};
}
