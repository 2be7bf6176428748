#include "shell/listwindowhooks.h"

#include "shell/gpersonmenu.h"
#include "shell/gshellextensions.h"
#include "shell/settingsmodules.h"
#include "windows/eventssettings.h"
#include "windows/gevents.h"
#include "windows/gpersonlist.h"
#include "windows/gpersonlistwindow.h"
#include "windows/listsettings.h"

namespace {

// The hooks of a window reached through its global (personListWindow, eventsWindow).
template <class Window>
GToolWindowHooks hooksOf(Window*& window, GMankind& database)
{
    GToolWindowHooks hooks;
    hooks.isOpen = [&window] { return window != nullptr; };
    hooks.open = [&database](QWidget* owner) { new Window(owner, database); };   // deletes itself when closed
    // A closed window goes at once (not later from the event loop, which may have ended at shut-down),
    // so that its column widths are in the settings before they are saved, floating or not.
    hooks.close = [&window] {
        if (window && window->close())
            delete window;
    };
    hooks.setBusy = [&window] {
        if (window)
            window->setBusy();
    };
    hooks.clearBusy = [&window] {
        if (window)
            window->clearBusy();
    };
    hooks.bringToFront = [&window] {
        if (window) {
            window->raise();
            window->activateWindow();
        }
    };
    return hooks;
}

} // namespace

void registerListWindows(GMankind& database)
{
    registerSettings(SettingsModule::list, loadListSettings, saveListSettings);
    registerSettings(SettingsModule::events, loadEventsSettings, saveEventsSettings);
    GShellExtensions& extensions = shellExtensions();
    extensions.personListWindow = hooksOf(personListWindow, database);
    extensions.eventWindow = hooksOf(eventsWindow, database);
    GPersonList::setPersonMenuFiller([&database](QMenu& menu, QObject* commandTarget) {
        const GToolWindowHooks& editWindow = shellExtensions().personEditWindow;
        fillPersonMenu(menu, database, editWindow.isOpen && editWindow.isOpen(), commandTarget);
    });
}

void forgetListWindows()
{
    GShellExtensions& extensions = shellExtensions();
    extensions.personListWindow = {};
    extensions.eventWindow = {};
    GPersonList::setPersonMenuFiller({});
}
