/*
 * Checks that registering the list windows hooks the person list and events windows into the main
 * window. The main window's commands toggle these windows, its busy state locks them, and their
 * settings are saved and loaded along with all the others. Each test registers the windows before
 * the main window is built. Teardown undoes this in reverse and resets every settings global it
 * touched, so the next test starts from defaults.
 */
#include "shell/listwindowhooks.h"

#include "database/gmankind.h"
#include "platform/gui/icommandevent.h"
#include "platform/iprofile.h"
#include "shell/commandids.h"
#include "shell/gmainwindow.h"
#include "shell/gshellextensions.h"
#include "shell/mainsettings.h"
#include "shell/settingsmodules.h"
#include "tests/shell/scriptedmessenger.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"
#include "tree/layout/gtreesettings.h"
#include "windows/eventssettings.h"
#include "windows/gevents.h"
#include "windows/gpersonlist.h"
#include "windows/gpersonlistwindow.h"
#include "windows/listsettings.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class ListWindowHooksTest : public ::testing::Test {
protected:
    ListWindowHooksTest()
    {
        useProgramResources();
        resetMainSettings();
        registerListWindows(database);
        window = std::make_unique<GMainWindow>(database);
    }
    // The main window goes first, then the window hooks and settings registrations. The tree, list
    // and events settings go back to their defaults last, so nothing one test changes reaches the
    // next.
    ~ListWindowHooksTest() override
    {
        window.reset();
        forgetListWindows();
        clearSettingsRegistrations();
        GTreeSettings::restoreDefaults();
        listSettings = GListSettings{};
        eventsSettings = GEventsSettings{};
    }

    // Declared first, so it is constructed before the database and main window and destroyed after
    // them.
    ScriptedMessenger messenger;
    GMankind database;
    std::unique_ptr<GMainWindow> window;
};

} // namespace

TEST_F(ListWindowHooksTest, TheMainWindowsCommandsToggleTheWindowsAndItsBusyStateLocksThem)
{
    // personListWindow and eventsWindow are the globals that point at the open windows, so a first
    // toggle has to set both.
    sendCommand(window.get(), command::personList);
    sendCommand(window.get(), command::eventWindow);
    ASSERT_NE(personListWindow, nullptr);
    ASSERT_NE(eventsWindow, nullptr);
    EXPECT_EQ(personListWindow->parentWidget(), window.get());
    EXPECT_EQ(personListWindow->list()->recordCount(), 1);

    // While busy, the person list reports itself locked and the events window busy. A toggle
    // command in this state leaves the window open.
    window->setBusy();
    EXPECT_TRUE(personListWindow->isLocked());
    EXPECT_TRUE(eventsWindow->isBusy());
    sendCommand(window.get(), command::eventWindow);
    EXPECT_NE(eventsWindow, nullptr) << "a locked window stays open";
    window->clearBusy();
    EXPECT_FALSE(personListWindow->isLocked());

    // Once busy is cleared, toggling again closes each window, and its global is already null when
    // the command returns.
    sendCommand(window.get(), command::personList);
    sendCommand(window.get(), command::eventWindow);
    EXPECT_EQ(personListWindow, nullptr) << "closed and gone at once";
    EXPECT_EQ(eventsWindow, nullptr);
}

TEST_F(ListWindowHooksTest, TheirSettingsAreSavedWithTheOthers)
{
    TemporaryFolder folder;
    // A profile in a temporary folder; after saving, the list keys sit under "LIST" and the events
    // keys under "GEvents".
    IProfile profile((folder / "ORVAN.INI").string());
    runSettingsSavers(profile);
    EXPECT_TRUE(profile.containsKeyName("SORT", "LIST"));
    EXPECT_TRUE(profile.containsKeyName("COL5", "GEvents"));
    // SORT is replaced by a one-character value so the loaders are seen reading the same file
    // back.
    profile.addOrReplaceElementWithKey("SORT", std::string(1, '\x02'), "LIST");
    runSettingsLoaders(profile);
    EXPECT_EQ(listSettings.sortKey, std::string(1, '\x02'));
}
