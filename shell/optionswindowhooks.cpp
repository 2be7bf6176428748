/*
 * Registers the settings and search windows with the shell. It adds their settings loaders and
 * savers and lists the three shell switches the settings window edits as getter and setter pairs.
 * It also fills the hooks that act through the global optionsWindow pointer, each doing nothing
 * while that pointer is null.
 */
#include "shell/optionswindowhooks.h"

#include "shell/gshellextensions.h"
#include "shell/mainsettings.h"
#include "shell/settingsmodules.h"
#include "windows/goptionswindow.h"
#include "windows/gsearchwindow.h"
#include "windows/programswitches.h"
#include "windows/toolwindowsettings.h"

void registerOptionsAndSearchWindows(GMankind& database)
{
    registerSettings(SettingsModule::options, loadOptionsSettings, saveOptionsSettings);
    registerSettings(SettingsModule::search, loadSearchSettings, saveSearchSettings);
    // Pairs in this order: backup on save, the IMPPRES option, flat tool buttons.
    programSwitches() = {{getBackupOnSave, setBackupOnSave},
                         {getImpPresOption, setImpPresOption},
                         {getFlatToolButtons, setFlatToolButtons}};

    GShellExtensions& extensions = shellExtensions();
    GToolWindowHooks& hooks = extensions.optionsWindow;
    hooks.isOpen = [] { return optionsWindow != nullptr; };
    hooks.open = [&database](QWidget* owner) {
        // A second open while the window exists does nothing; bringToFront shows and raises the
        // window instead.
        if (!optionsWindow)
            (new GOptionsWindow(owner, database))->show();     // deletes itself when closed
    };
    // Gone at once, not later from the event loop, which may have ended at shut-down: its pages
    // leave the database's observers before the database goes.
    hooks.close = [] {
        // close() can refuse, and only a window that agreed to close is deleted here.
        if (optionsWindow && optionsWindow->close())
            delete optionsWindow;
    };
    hooks.setBusy = [] {
        if (optionsWindow)
            optionsWindow->setBusy();
    };
    hooks.clearBusy = [] {
        if (optionsWindow)
            optionsWindow->clearBusy();
    };
    hooks.bringToFront = [] {
        if (optionsWindow) {
            optionsWindow->show();
            optionsWindow->raise();
            optionsWindow->activateWindow();
        }
    };
    extensions.turnOptionsPage = [](int page) {
        if (optionsWindow)
            optionsWindow->turnToPage(std::int16_t(page));
    };
    extensions.openSearchWindow = [](QWidget* owner) { openSearchWindow(owner); };
}

void forgetOptionsAndSearchWindows()
{
    GShellExtensions& extensions = shellExtensions();
    extensions.optionsWindow = {};
    extensions.turnOptionsPage = {};
    extensions.openSearchWindow = {};
    programSwitches() = {};
}
