/*
 * Checks the hooks that tie the settings (options) window and the search window to the main
 * window. The settings commands open the window and turn its notebook pages, and the controls on
 * those pages write straight into the shell settings. The busy state disables pages but leaves the
 * import switch usable while another thread reads it. There is only ever one search window, and it
 * dies with the main window; both windows' placements go into the shared settings file. Hooks are
 * registered before the main window is built and removed in reverse order.
 */
#include "shell/optionswindowhooks.h"

#include "controls/gtoolbutton.h"
#include "database/gdate.h"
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
#include "windows/goptionsnotebook.h"
#include "windows/goptionswindow.h"
#include "windows/gsearchwindow.h"
#include "windows/toolwindowsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class OptionsWindowHooksTest : public ::testing::Test {
protected:
    OptionsWindowHooksTest()
    {
        useProgramResources();
        resetMainSettings();
        registerOptionsAndSearchWindows(database);
        window = std::make_unique<GMainWindow>(database);
    }
    ~OptionsWindowHooksTest() override
    {
        // Windows scheduled for deferred deletion are destroyed here, while the hooks are still
        // registered. Only then are the hooks forgotten and the settings globals reset.
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forgetOptionsAndSearchWindows();
        clearSettingsRegistrations();
        GTreeSettings::restoreDefaults();
        resetMainSettings();
        optionsWindowSettings = {};
        searchWindowSettings = {};
        dateOrder = 'D';
        dateSeparator = '.';
    }

    // The notebook prints a trace of its page turns to stdout. This runs one command and returns
    // that trace so it can be compared exactly.
    std::string runCommand(unsigned long id)
    {
        testing::internal::CaptureStdout();
        sendCommand(window.get(), id);
        return testing::internal::GetCapturedStdout();
    }
    // Looks up a notebook control by its numeric id, so optionsWindow must already be open.
    QWidget* control(unsigned long id) const { return optionsWindow->notebook()->control(id); }

    ScriptedMessenger messenger;
    GMankind database;
    std::unique_ptr<GMainWindow> window;
};

} // namespace

TEST_F(OptionsWindowHooksTest, TheUserFieldsCommandOpensTheSettingsWindowOnPageFive)
{
    // The trace shows the turn requested twice before it starts, and the notebook ends on index 4,
    // the fifth page.
    EXPECT_EQ(runCommand(command::lastSettingsPage), "Turn to 4,Turn to 4,Start:....Turn!Done!");
    ASSERT_NE(optionsWindow, nullptr);
    EXPECT_TRUE(optionsWindow->isVisible());
    EXPECT_EQ(optionsWindow->parentWidget(), window.get());
    EXPECT_EQ(optionsWindow->notebook()->currentIndex(), 4);

    // The button opens it without turning; the first page command turns the open window.
    GOptionsWindow* open = optionsWindow;
    // Pressing the button while the window is open prints no trace and keeps the same window.
    EXPECT_EQ(runCommand(command::settingsButton), "");
    EXPECT_EQ(optionsWindow, open);
    EXPECT_EQ(runCommand(command::firstSettingsPage), "Turn to 1,Turn to 1,Start:Turn!Done!");
    EXPECT_EQ(optionsWindow->notebook()->currentIndex(), 0);
}

TEST_F(OptionsWindowHooksTest, TheSettingsPagesReachTheShellAndTheBusyStateLocksThem)
{
    sendCommand(window.get(), command::settingsButton);
    ASSERT_NE(optionsWindow, nullptr);
    auto* flat = qobject_cast<QCheckBox*>(control(59));
    ASSERT_TRUE(flat->isChecked());                                  // flat tool buttons, the default
    // Unchecking sets flat tool buttons to 0, and the main window's tool button turns framed at
    // once.
    flat->click();
    EXPECT_EQ(getFlatToolButtons(), 0);
    EXPECT_TRUE(window->toolButton(command::settingsButton)->isFramed());
    qobject_cast<QCheckBox*>(control(53))->click();                   // backup copies, on by default
    EXPECT_EQ(getBackupOnSave(), 0);

    // Busy marks the window busy and disables the date page.
    window->setBusy();
    EXPECT_TRUE(optionsWindow->isBusy());
    EXPECT_FALSE(control(GOptionsNotebook::datePage)->isEnabled());
    window->clearBusy();
    EXPECT_TRUE(control(GOptionsNotebook::datePage)->isEnabled());
    // After busy is cleared, this radio button sets '/' as the separator.
    qobject_cast<QRadioButton*>(control(66))->click();
    EXPECT_EQ(dateSeparator, '/');
}

TEST_F(OptionsWindowHooksTest, TheImportSwitchIsClickedWhileARunningScriptReadsIt)
{
    sendCommand(window.get(), command::settingsButton);
    ASSERT_NE(optionsWindow, nullptr);
    optionsWindow->show();
    window->setBusy();   // a script runs: the settings window stays usable
    auto* keepLeftovers = qobject_cast<QCheckBox*>(control(54));
    ASSERT_TRUE(keepLeftovers && keepLeftovers->isEnabled());
    ASSERT_FALSE(keepLeftovers->isChecked());

    // The script thread asks the way an import does, over and over, until it sees the change.
    std::atomic<bool> seen = false;
    std::thread script([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!seen && std::chrono::steady_clock::now() < until)
            seen = getImpPresOption() != 0;
    });
    // The click lands 4 pixels from the left edge at half the height, on the checkbox indicator.
    // If the change never reaches the thread, join returns after the time limit with seen still
    // false.
    QTest::mouseClick(keepLeftovers, Qt::LeftButton, {}, QPoint(4, keepLeftovers->height() / 2));
    script.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(keepLeftovers->isChecked());
    window->clearBusy();
}

TEST_F(OptionsWindowHooksTest, TheSearchCommandOpensOneSearchWindowThatGoesWithTheMainWindow)
{
    sendCommand(window.get(), command::search);
    ASSERT_NE(searchWindow, nullptr);
    GSearchWindow* first = searchWindow;
    // A second search command reuses the open window rather than making another.
    sendCommand(window.get(), command::search);
    EXPECT_EQ(searchWindow, first);
    sendCommand(window.get(), command::settingsButton);
    ASSERT_NE(optionsWindow, nullptr);

    window->close();                                                // closes the settings window
    EXPECT_EQ(optionsWindow, nullptr);
    // Destroying the main window clears searchWindow as well.
    window.reset();
    EXPECT_EQ(searchWindow, nullptr);                               // never outlives the main window
}

TEST_F(OptionsWindowHooksTest, PlacementsAreSavedWithTheOtherSettings)
{
    TemporaryFolder folder;
    const std::string name = (folder / "ORVAN.INI").string();
    {
        // The profile lives in its own scope and is flushed, so the file is on disk before
        // loadAllSettings opens it by name.
        IProfile profile(name);
        for (const char* application : {"OPTIONS", "SEARCH"}) {
            profile.addOrReplaceElementWithKey("MAXY", 500, application);
            profile.addOrReplaceElementWithKey("MAXX", 400, application);
            profile.addOrReplaceElementWithKey("MINY", 100, application);
            profile.addOrReplaceElementWithKey("MINX", 50, application);
        }
        profile.flush();
    }
    // MINX 50, MINY 100, MAXX 400 and MAXY 500 become the rectangle (50, 100, 400, 500) for both
    // windows.
    loadAllSettings(name);
    EXPECT_EQ(optionsWindowSettings.rectangle, IRectangle(50, 100, 400, 500));
    EXPECT_EQ(searchWindowSettings.rectangle, IRectangle(50, 100, 400, 500));
    searchWindowSettings.rectangle = IRectangle(1, 2, 3, 4);
    // Saving and then reopening the file shows the changed search rectangle written out. It also
    // shows a FONTNAME under OPTIONS that this test never set.
    ASSERT_TRUE(saveAllSettings(name));
    IProfile profile(name);
    EXPECT_EQ(profile.integerWithKey("MINX", "SEARCH"), 1);
    EXPECT_EQ(profile.elementWithKey("FONTNAME", "OPTIONS"), "Helv");
}
