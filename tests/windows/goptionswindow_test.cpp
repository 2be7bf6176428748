/*
 * Tests the options window and the helpers that load and save the options and search window
 * settings. Those settings live in the globals `optionsWindowSettings` and `searchWindowSettings`,
 * and the open window is reached through the global `optionsWindow`. Each test writes its keys
 * into a profile in a temporary folder, under the "OPTIONS" and "SEARCH" sections. Because these
 * globals outlive a test, the fixture resets them when it is torn down.
 */
#include "windows/goptionswindow.h"

#include "platform/gui/iwindowplacement.h"
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "tests/windows/listwindowsfixture.h"
#include "windows/goptionsnotebook.h"
#include "windows/toolwindowsettings.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class OptionsWindowTest : public ::testing::Test {
protected:
    // Deletes a window a test left open and resets both settings structs, so no test sees the
    // rectangle or font another test loaded or remembered.
    ~OptionsWindowTest() override
    {
        delete optionsWindow;
        optionsWindowSettings = {};
        searchWindowSettings = {};
    }

    std::unique_ptr<GMankind> database = makeDatabase({TestPerson("Adam")});
    TemporaryFolder folder;
    IProfile profile{(folder / "ORVAN.INI").string()};
};

} // namespace

// The loader reads MINX, MINY, MAXX and MAXY before the font keys and throws at the first key that
// is missing. Only a complete corner set changes the rectangle.
TEST_F(OptionsWindowTest, LoadersStopAtTheFirstMissingKeyAndNormaliseTheRectangle)
{
    // Only three corners: nothing is taken.
    profile.addOrReplaceElementWithKey("MAXY", 400, "OPTIONS");
    profile.addOrReplaceElementWithKey("MAXX", 100, "OPTIONS");
    profile.addOrReplaceElementWithKey("MINY", 300, "OPTIONS");
    // MINX is still absent, so the load throws before it touches the rectangle, which stays the
    // default IRectangle().
    EXPECT_THROW(loadOptionsSettings(profile), IException);
    EXPECT_EQ(optionsWindowSettings.rectangle, IRectangle());

    // All four, MINX beyond MAXX, but no font: the rectangle spans the two points, the font stays.
    profile.addOrReplaceElementWithKey("MINX", 500, "OPTIONS");
    // All four corners are present now, but the font keys are not. With MINX 500 and MAXX 100, the
    // stored rectangle still comes out as (100, 300, 500, 400): the smaller x goes left. The font
    // is left at its default.
    EXPECT_THROW(loadOptionsSettings(profile), IException);
    EXPECT_EQ(optionsWindowSettings.rectangle, IRectangle(100, 300, 500, 400));
    EXPECT_EQ(optionsWindowSettings.font, FramePlacement::FontSetting{});

    profile.addOrReplaceElementWithKey("FONTNAME", "Courier", "SEARCH");
    profile.addOrReplaceElementWithKey("FONTSIZE", 12, "SEARCH");
    for (const char* key : {"MINX", "MINY", "MAXX", "MAXY"})
        profile.addOrReplaceElementWithKey(key, 7, "SEARCH");
    // Every key is present under "SEARCH", so this load must not throw. It fills both the
    // rectangle and the font.
    loadSearchSettings(profile);
    EXPECT_EQ(searchWindowSettings.rectangle, IRectangle(7, 7, 7, 7));
    EXPECT_EQ(searchWindowSettings.font, (FramePlacement::FontSetting{"Courier", 12}));
}

// Saving with untouched settings still writes the six keys in a fixed order. The font keys carry
// the defaults "Helv" and 8.
TEST_F(OptionsWindowTest, SaversWriteAllSixKeysInOrderAlsoWhenTheWindowNeverOpened)
{
    saveOptionsSettings(profile);
    EXPECT_EQ(profile.keys("OPTIONS"), (std::vector<std::string>{"MINX", "MINY", "MAXX", "MAXY", "FONTNAME", "FONTSIZE"}));
    EXPECT_EQ(profile.elementWithKey("FONTNAME", "OPTIONS"), "Helv");
    EXPECT_EQ(profile.integerWithKey("FONTSIZE", "OPTIONS"), 8);
    searchWindowSettings.rectangle = IRectangle(10, 20, 30, 40);
    saveSearchSettings(profile);
    EXPECT_EQ(profile.integerWithKey("MINY", "SEARCH"), 20);
    EXPECT_EQ(profile.integerWithKey("MAXX", "SEARCH"), 30);
}

// The main window's frame runs from (100,100) to (900,700), so its centre is (500,400). The
// options window must open with its frame centred there, within one pixel for rounding.
TEST_F(OptionsWindowTest, OpensCentredOnTheMainWindowOrWhereItWasAndKeepsTheRestoredPlace)
{
    QWidget main;
    IWindowPlacement::setFrameRectangle(&main, IRectangle(100, 100, 900, 700));
    main.show();   // the window system's decorations are known from it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The constructor registers itself in the global `optionsWindow`, so the test keeps no pointer
    // of its own.
    new GOptionsWindow(&main, *database);
    ASSERT_NE(optionsWindow, nullptr);
    EXPECT_EQ(optionsWindow->windowTitle().toStdString(), loadText(2006));
    EXPECT_EQ(optionsWindow->font().family().toStdString(), "Helv");

    // Where its frame stands once the window system has framed it.
    optionsWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(optionsWindow));
    processEvents();
    const IRectangle placed = IWindowPlacement::frameRectangle(optionsWindow);
    EXPECT_LE(std::abs(placed.center().x - 500), 1);
    EXPECT_LE(std::abs(placed.center().y - 400), 1);
    optionsWindow->showMaximized();
    processEvents();
    // While the window is maximised, rememberGeometry must store the restored frame found above,
    // not the maximised one.
    optionsWindow->rememberGeometry();
    EXPECT_EQ(optionsWindowSettings.rectangle, placed);            // never the maximised geometry
    optionsWindow->close();
    processEvents();
    // Closing only schedules deletion. Delivering the deferred deletes destroys the window, which
    // clears the global pointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(optionsWindow, nullptr);

    // Once a rectangle has been stored, the next window opens exactly on it instead of centring.
    optionsWindowSettings.rectangle = IRectangle(10, 20, 610, 420);
    new GOptionsWindow(&main, *database);
    EXPECT_EQ(IWindowPlacement::frameRectangle(optionsWindow), IRectangle(10, 20, 610, 420));
}

// turnToPage writes a trace to standard output, which is captured here. The expected text shows
// the "Turn to" line twice before the page change finishes.
TEST_F(OptionsWindowTest, TurningTracesTwiceAndWhileBusyTheNotebookIsLocked)
{
    new GOptionsWindow(nullptr, *database);
    testing::internal::CaptureStdout();
    optionsWindow->turnToPage(4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Turn to 4,Turn to 4,Start:....Turn!Done!");
    EXPECT_EQ(optionsWindow->notebook()->currentIndex(), 4);

    // While busy, the notebook's controls are disabled, and clearBusy enables them again.
    optionsWindow->setBusy();
    EXPECT_TRUE(optionsWindow->isBusy());
    EXPECT_FALSE(optionsWindow->notebook()->control(GOptionsNotebook::datePage)->isEnabled());
    optionsWindow->clearBusy();
    EXPECT_TRUE(optionsWindow->notebook()->control(GOptionsNotebook::datePage)->isEnabled());
}
