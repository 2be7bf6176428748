/*
 * Tests the hooks that tie the person edit window to the main window, and the EDIT section of the
 * settings. With reopenEditWindow set, building a GMainWindow opens the edit window as its child,
 * showing the current person. While the main window is busy, the edit window is locked and a close
 * through the shell extensions is refused with one beep. The person edit window command closes it
 * and opens it again. The fixture registers the window and routes beeps into a counter before any
 * main window exists, and its destructor undoes every global change it or a test made.
 */
#include "shell/personeditwindowhooks.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/dosservices.h"
#include "platform/iprofile.h"
#include "shell/commandids.h"
#include "shell/gmainwindow.h"
#include "shell/gshellextensions.h"
#include "shell/mainsettings.h"
#include "shell/settingsmodules.h"
#include "shell/startupmarks.h"
#include "tests/shell/scriptedmessenger.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"
#include "windows/editsettings.h"
#include "windows/gpersoneditor.h"
#include "windows/gpersoneditwindow.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class PersonEditWindowHooksTest : public ::testing::Test {
protected:
    PersonEditWindowHooksTest()
    {
        useProgramResources();
        resetMainSettings();
        setStartupMarkSink([](std::string_view) {});
        // Each call to the beep handler adds one, so a test can check that a refusal was audible.
        setBeepHandler([this](unsigned long, unsigned long) { ++beeps; });
        // Registered here, before any test builds its GMainWindow.
        registerPersonEditWindow(database);
    }
    ~PersonEditWindowHooksTest() override
    {
        // The main window goes first, while the hooks and settings are still in place. Sending the
        // posted DeferredDelete events then destroys widgets queued with deleteLater, so none
        // outlives the fixture.
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shellExtensions() = {};
        clearSettingsRegistrations();
        setStartupMarkSink({});
        setBeepHandler(nullptr);
        editSettings = GEditSettings{};
        resetMainSettings();
    }

    ScriptedMessenger messenger;
    GMankind database;
    std::unique_ptr<GMainWindow> window;
    int beeps = 0;
};

} // namespace

TEST_F(PersonEditWindowHooksTest, TheMainWindowReopensTogglesAndLocksThePersonEditWindow)
{
    // Set before the main window is built, so that building it opens the edit window at once.
    reopenEditWindow = 1;
    window = std::make_unique<GMainWindow>(database);
    ASSERT_NE(personEditWindow, nullptr);
    EXPECT_EQ(personEditWindow->parentWidget(), window.get());
    EXPECT_EQ(personEditWindow->editor()->shownPerson(), database.getCurrentPerson());

    window->setBusy();
    EXPECT_TRUE(personEditWindow->isLocked());
    shellExtensions().personEditWindow.close();                // refused while busy, with a beep
    EXPECT_NE(personEditWindow, nullptr);
    EXPECT_EQ(beeps, 1);
    window->clearBusy();
    EXPECT_FALSE(personEditWindow->isLocked());

    // The same command acts as a toggle: the first call closes the window and the second opens it
    // again.
    window->handleCommand(command::personEditWindow);
    EXPECT_EQ(personEditWindow, nullptr);
    window->handleCommand(command::personEditWindow);
    EXPECT_NE(personEditWindow, nullptr);
}

TEST_F(PersonEditWindowHooksTest, TheEditSettingsAreLoadedAndSavedWithTheOthers)
{
    TemporaryFolder folder;
    const std::string name = (folder / "ORVAN.INI").string();
    {
        IProfile profile(name);
        profile.addOrReplaceElementWithKey("MAXY", 500, "EDIT");
        profile.addOrReplaceElementWithKey("MAXX", 400, "EDIT");
        profile.addOrReplaceElementWithKey("MINY", 100, "EDIT");
        profile.addOrReplaceElementWithKey("MINX", 50, "EDIT");
        profile.flush();
    }
    loadAllSettings(name);
    // The profile keys map onto IRectangle as MINX, MINY, MAXX, MAXY, giving (50, 100, 400, 500).
    EXPECT_EQ(editSettings.rectangle, IRectangle(50, 100, 400, 500));
    editSettings.memoWordWrap = 1;
    ASSERT_TRUE(saveAllSettings(name));
    IProfile profile(name);
    EXPECT_EQ(profile.integerWithKey("MEMOWW", "EDIT"), 1);
    // The test never wrote FONTNAME, so "Helv" comes from editSettings as the fixture left it; the
    // saver writes every field, not only the changed one.
    EXPECT_EQ(profile.elementWithKey("FONTNAME", "EDIT"), "Helv");
}
