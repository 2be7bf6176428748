/*
 * Drives GPersonListWindow against the process-wide listSettings record and the personListWindow
 * pointer, which the fixture resets around each test. Each test opens one window over a
 * five-person database beneath a recording main window. It then checks placement, closing while
 * busy, how rememberGeometry and saveApplication write back geometry, sort key and column widths,
 * and which commands reach the main window. The last test round-trips listSettings through
 * saveListSettings and loadListSettings on a profile file, including a load that stops at a
 * missing key.
 */
#include "windows/gpersonlistwindow.h"

#include "platform/dosservices.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/ownedwindow.h"
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "tests/support/dialoganswer.h"
#include "tests/windows/listwindowsfixture.h"
#include "windows/gpersonlist.h"
#include "windows/gsortdialog.h"
#include "windows/listsettings.h"


#include <gtest/gtest.h>

namespace {

// A main window at a known place, standing in for the shell's, that records the commands it gets.
struct ListWindowFixture : testing::Test {
    // Settings are reset before any window is built, so a saved rectangle or sort key from an
    // earlier test cannot change placement. The beep handler collects each beep so tests can count
    // them instead of sounding them.
    ListWindowFixture()
    {
        listSettings = GListSettings{};
        database = fivePersonDatabase();
        mainWindow.setGeometry(20, 50, 740, 500);
        mainWindow.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        setBeepHandler([this](unsigned long frequency, unsigned long length) { beeps.push_back({frequency, length}); });
    }
    // The QPointer is null if the test already destroyed the window, and deleting null does
    // nothing. The beep handler and settings are restored so no later test sees this one's state.
    ~ListWindowFixture() override
    {
        delete window.data();
        setBeepHandler({});
        listSettings = GListSettings{};
    }

    static std::unique_ptr<GMankind> fivePersonDatabase()
    {
        return makeDatabase({{"Meyer", "Karl"}, {"Schmidt", "Anna"}, {"Meyer", "Anna"}, {"Adler", "Zoe"}, {"Weiss", "Eva"}});
    }

    GPersonListWindow* open()
    {
        window = new GPersonListWindow(&mainWindow, *database);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        return window.data();
    }

    std::unique_ptr<GMankind> database;
    CommandRecorder mainWindow;
    QPointer<GPersonListWindow> window;
    std::vector<std::pair<unsigned long, unsigned long>> beeps;
};

} // namespace

TEST_F(ListWindowFixture, WithoutSettingsCoversTheRightHalfOfTheMainWindowSortedByName)
{
    // Both passes open and delete their own window, so personListWindow is checked to be set on
    // open and cleared on delete each time.
    for (const IRectangle saved : {IRectangle(), IRectangle(300, 300, 300, 700)}) {   // none, or no width
        listSettings.rectangle = saved;
        open();
        EXPECT_EQ(personListWindow, window.data());
        EXPECT_EQ(window->parentWidget(), &mainWindow) << "owned by the main window";
        // With no saved key the list sorts by the default key {3, 4}, which the sort dialog shows
        // as Surname then First names.
        EXPECT_EQ(window->list()->sortKey(), (std::string{'\x03', '\x04'}));
        const IRectangle main = IWindowPlacement::frameRectangle(&mainWindow);
        EXPECT_EQ(IWindowPlacement::frameRectangle(window), FramePlacement::rightHalfOf(main));
        delete window.data();
        EXPECT_EQ(personListWindow, nullptr);
    }
}

TEST_F(ListWindowFixture, RefusesToCloseWithABeepWhileBusyAndKeepsItsColumnWidthsWhenClosed)
{
    open();
    window->setBusy();
    EXPECT_TRUE(window->list()->isDisabled());
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // The refused close records exactly one beep, with frequency 200 and length 200 as the handler
    // receives them.
    EXPECT_EQ(beeps, (std::vector<std::pair<unsigned long, unsigned long>>{{200, 200}}));

    window->clearBusy();
    EXPECT_FALSE(window->list()->isDisabled());
    // List column 3 is the one that ends up in listSettings.widths[2] once the window closes.
    const int width = window->list()->columnWidth(3);
    EXPECT_TRUE(window->close());
    processEvents();
    // close only schedules deletion; flushing DeferredDelete events destroys the window so the
    // QPointer and personListWindow can be checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a closed window is gone";
    EXPECT_EQ(personListWindow, nullptr);
    EXPECT_EQ(listSettings.widths[2], width);
    // Closing when not busy adds no beep, so the count stays at the one from the refusal.
    EXPECT_EQ(beeps.size(), 1u);
}

TEST_F(ListWindowFixture, SavingTheStateWhileMaximisedKeepsTheNormalRectangle)
{
    listSettings.rectangle = IRectangle(200, 150, 600, 550);
    listSettings.sortKey = std::string(1, '\x01');
    open();
    EXPECT_EQ(IWindowPlacement::frameRectangle(window), listSettings.rectangle);
    window->list()->setSortKey(std::string(1, '\x05'));
    window->move(window->pos() + QPoint(10, 0));
    // rememberGeometry copies the current frame, the maximised flag and the list's sort key into
    // listSettings.
    window->rememberGeometry();
    const IRectangle moved = IWindowPlacement::frameRectangle(window);
    EXPECT_EQ(listSettings.rectangle, moved);
    EXPECT_EQ(listSettings.maximized, 0);
    EXPECT_EQ(listSettings.sortKey, std::string(1, '\x05'));

    window->showMaximized();
    processEvents();
    // Once maximised, the saved rectangle stays the normal one recorded before, and only the
    // maximised flag changes to 1.
    window->saveApplication();
    EXPECT_EQ(listSettings.maximized, 1);
    EXPECT_EQ(listSettings.rectangle, moved);
}

TEST_F(ListWindowFixture, PassesEveryCommandButTheSortCommandToTheMainWindow)
{
    open();
    for (const unsigned long command : {1076ul, 1392ul, 1180ul})
        sendCommand(window->list(), command);    // as the person menu's items reach the list
    processEvents();
    EXPECT_EQ(mainWindow.commands, (std::vector<unsigned long>{1076, 1392, 1180}));

    {
        // DialogAnswer rejects the GSortDialog that the sort command opens; the inner block limits
        // that answer to this one command.
        DialogAnswer<GSortDialog> cancel([](GSortDialog& dialog) { dialog.reject(); });
        sendCommand(window->list(), GPersonListWindow::sortCommand);
    }
    EXPECT_EQ(mainWindow.commands.size(), 3u);
    EXPECT_EQ(window->list()->sortKey(), (std::string{'\x03', '\x04'})) << "cancelled: the key stays";
}

TEST_F(ListWindowFixture, TheFloatingOptionChangesTheOwnerOfAnOpenWindowAtOnce)
{
    open();
    const IRectangle place = IWindowPlacement::frameRectangle(window);
    // setFloating is static and applies at once to the window already open, taking it off the main
    // window without hiding or moving it; false gives it back to mainWindow.
    GPersonListWindow::setFloating(true);
    EXPECT_FALSE(OwnedWindow::isOwned(window));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(IWindowPlacement::frameRectangle(window), place);
    EXPECT_TRUE(GPersonListWindow::isFloating());
    GPersonListWindow::setFloating(false);
    EXPECT_TRUE(OwnedWindow::isOwned(window));
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    EXPECT_TRUE(window->isVisible());
}

TEST(ListSettings, AreWrittenInTheirOrderAndReadUntilTheFirstMissingKey)
{
    TemporaryFolder folder;
    listSettings = GListSettings{};
    listSettings.rectangle = IRectangle(1, 2, 3, 4);
    listSettings.maximized = 1;
    listSettings.font = {"Times New Roman", 12};
    listSettings.sortKey = std::string{'\x05', '\x01'};
    listSettings.floating = 1;
    listSettings.widths = {10, 20, 30, 40, 50, 60, 70, 0};
    {
        // The profile lives in its own block, so its flush completes and the object is gone before
        // a second IProfile reads the same file.
        IProfile profile((folder / "ORVAN.INI").string());
        saveListSettings(profile);
        EXPECT_EQ(profile.keys("LIST"), (std::vector<std::string>{"MINX", "MINY", "MAXX", "MAXY", "MAXED", "FONTNAME",
                                                                  "FONTSIZE", "SORT", "FLOAT", "COL1", "COL2", "COL3",
                                                                  "COL4", "COL5", "COL6", "COL7", "COL8"}));
        profile.flush();
    }
    // A copy of what was written is kept because listSettings itself is reset before loading.
    const GListSettings written = listSettings;
    listSettings = GListSettings{};
    IProfile profile((folder / "ORVAN.INI").string());
    loadListSettings(profile);
    EXPECT_EQ(listSettings.rectangle, written.rectangle);
    EXPECT_EQ(listSettings.font, written.font);
    EXPECT_EQ(listSettings.sortKey, written.sortKey);
    EXPECT_EQ(listSettings.widths, written.widths);

    // Without FONTSIZE: what comes before it is read, the font and all after it keep their values.
    profile.deleteElementWithKey("FONTSIZE", "LIST");
    listSettings = GListSettings{};
    // Loading throws at the missing key, leaving the rectangle and maximised flag read and the
    // rest at their reset values, for instance the default sort key {3, 4} and floating 0.
    EXPECT_THROW(loadListSettings(profile), IException);
    EXPECT_EQ(listSettings.rectangle, written.rectangle);
    EXPECT_EQ(listSettings.maximized, 1);
    EXPECT_EQ(listSettings.font, FramePlacement::FontSetting{});
    EXPECT_EQ(listSettings.sortKey, (std::string{'\x03', '\x04'}));
    EXPECT_EQ(listSettings.floating, 0);
    listSettings = GListSettings{};
}
