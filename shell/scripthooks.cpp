/*
 * Hooks scripting into the shell. The scripts settings go through whichever script manager
 * scriptManagerPointer names at that moment, and the runScript hook builds the links a script run
 * needs and hands them on.
 */
#include "shell/scripthooks.h"

#include "platform/iprofile.h"
#include "scripting/engine/gscriptmanager.h"
#include "scripting/runscript.h"
#include "shell/gmainwindow.h"
#include "shell/gshellextensions.h"
#include "shell/mainsettings.h"
#include "shell/settingsmodules.h"

void registerScripts(GMankind& database)
{
    registerSettings(
        SettingsModule::scripts,
        [](IProfile& profile) {
            if (scriptManagerPointer)
                scriptManagerPointer->loadSettings(profile);
        },
        [](IProfile& profile) {
            if (scriptManagerPointer)
                scriptManagerPointer->saveSettings(profile);
        });
    shellExtensions().runScript = [&database](QWidget* owner, int index) {
        // Returns false when there is no manager or for a negative index, which the size_t
        // conversion could not hold.
        if (!scriptManagerPointer || index < 0)
            return false;
        GScriptWindow::Links links;
        links.database = &database;
        // Read when the script asks, so that a change in the settings window counts at once.
        links.keepsImportLeftoversWithoutAsking = [] { return getImpPresOption() != 0; };
        // Looks up mainWindow only when the output ends, and skips the call when it is null.
        links.outputEnded = [] {
            if (mainWindow)
                mainWindow->scriptEnded();
        };
        return ::runScript(*scriptManagerPointer, owner, std::size_t(index), links);
    };
}

void forgetScripts()
{
    shellExtensions().runScript = {};
}
