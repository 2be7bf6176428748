/*
 * Registers the person edit window's settings and fills its shell hooks; each hook acts through
 * the global personEditWindow pointer and does nothing while it is null.
 */
#include "shell/personeditwindowhooks.h"

#include "shell/gshellextensions.h"
#include "shell/settingsmodules.h"
#include "windows/editsettings.h"
#include "windows/gpersoneditwindow.h"

void registerPersonEditWindow(GMankind& database)
{
    registerSettings(SettingsModule::edit, loadEditSettings, saveEditSettings);
    GToolWindowHooks& hooks = shellExtensions().personEditWindow;
    hooks.isOpen = [] { return personEditWindow != nullptr; };
    hooks.open = [&database](QWidget* owner) {
        if (!personEditWindow)
            new GPersonEditWindow(owner, database);     // deletes itself when closed
    };
    hooks.close = [] {
        if (personEditWindow)
            personEditWindow->close();                  // refused, with a beep, while busy
    };
    hooks.setBusy = [] {
        if (personEditWindow)
            personEditWindow->setBusy();
    };
    hooks.clearBusy = [] {
        if (personEditWindow)
            personEditWindow->clearBusy();
    };
    hooks.bringToFront = [] {
        if (personEditWindow) {
            // showNormal comes first, so a minimised window is restored before it is raised.
            personEditWindow->showNormal();
            personEditWindow->raise();
            personEditWindow->activateWindow();
        }
    };
}
