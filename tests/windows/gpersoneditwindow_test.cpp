/*
 * Checks how the EDIT profile section is loaded and saved, and how the person edit window behaves
 * over a main window. The loader reads the keys in a fixed order into the global editSettings and
 * stops at the first missing one; the saver writes all of them back in that same order. The
 * fixture resets editSettings and records beeps before each test, places a shown main window at a
 * known rectangle, and opens a GPersonEditWindow over it. On teardown it unlocks and closes any
 * window still in personEditWindow and runs deferred deletes, so that no window or setting leaks
 * into the next test.
 */
#include "windows/gpersoneditwindow.h"

#include "controls/geditfield.h"
#include "platform/busystate.h"
#include "platform/dosservices.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/ownedwindow.h"
#include "platform/gui/screenplacement.h"
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "tests/windows/listwindowsfixture.h"
#include "windows/editsettings.h"
#include "windows/geditoreventlist.h"
#include "windows/gpersoneditor.h"
#include "windows/guservaluegrid.h"
#include "windows/packedcolumnwidths.h"

#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Loads EDIT from a profile holding `keys` (in that order), starting from the defaults.
GEditSettings loadedFrom(const std::vector<std::pair<std::string, std::string>>& keys)
{
    // Each call gets its own empty profile file, so only the keys passed in exist.
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    for (const auto& [key, value] : keys)
        profile.addOrReplaceElementWithKey(key, value, "EDIT");
    // The loader writes into the global editSettings, so it is reset first; every field the loader
    // never reaches keeps its default.
    editSettings = GEditSettings{};
    // A missing key makes the loader throw an IException; catching it returns the fields read up
    // to that point.
    try {
        loadEditSettings(profile);
    } catch (const IException&) {
        // the first missing key ends the loader
    }
    return editSettings;
}

TEST(EditSettings, TheLoaderStopsAtTheFirstMissingKey)
{
    // With no keys the very first key is missing, so every field keeps its default, including an
    // unusable rectangle.
    const GEditSettings none = loadedFrom({});
    EXPECT_FALSE(IWindowPlacement::isUsable(none.rectangle));
    EXPECT_EQ(none.font.name, "Helv");
    EXPECT_EQ(none.font.pointSize, 8);
    EXPECT_EQ(none.relativePaths, 1);
    EXPECT_EQ(none.autoFocus, 0);
    EXPECT_EQ(none.memoWordWrap, 0);
    EXPECT_EQ(none.floating, 0);

    // A placement, but no font: the font and everything after it keep their defaults.
    const GEditSettings placed = loadedFrom({{"MAXY", "700"}, {"MAXX", "500"}, {"MINY", "100"}, {"MINX", "20"},
                                             {"RELATIVE", "0"}});
    // The four corner keys give IRectangle(MINX, MINY, MAXX, MAXY) = (20, 100, 500, 700).
    EXPECT_EQ(placed.rectangle, IRectangle(20, 100, 500, 700));
    EXPECT_EQ(placed.font.name, "Helv");
    // RELATIVE is present as "0" but comes after the missing FONTNAME, so the loader never reaches
    // it and the default 1 stays.
    EXPECT_EQ(placed.relativePaths, 1);

    // Three of the four corners: no rectangle.
    EXPECT_FALSE(IWindowPlacement::isUsable(loadedFrom({{"MAXY", "700"}, {"MAXX", "500"}, {"MINY", "100"}}).rectangle));

    // Up to MEMOWW: FLOAT and the widths keep their defaults.
    const GEditSettings partly = loadedFrom({{"MAXY", "7"}, {"MAXX", "5"}, {"MINY", "1"}, {"MINX", "2"},
                                             {"FONTNAME", "Courier"}, {"FONTSIZE", "12"}, {"RELATIVE", "0"},
                                             {"AUTOFOCUS", "1"}, {"MEMOWW", "1"}, {"ULISTMETRIC", "99"}});
    EXPECT_EQ(partly.font.name, "Courier");
    EXPECT_EQ(partly.font.pointSize, 12);
    EXPECT_EQ(partly.relativePaths, 0);
    EXPECT_EQ(partly.autoFocus, 1);
    EXPECT_EQ(partly.memoWordWrap, 1);
    EXPECT_EQ(partly.floating, 0);
    // ULISTMETRIC "99" is never read because FLOAT, which comes before it, is missing.
    EXPECT_EQ(partly.userListWidths, 0);
    // Later tests start from the defaults.
    editSettings = GEditSettings{};
}

TEST(EditSettings, TheSaverWritesEveryKeyInOrderAndTheLoaderReadsThemBack)
{
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    // Values that differ from the defaults in the first test, so the round trip shows that each
    // field really was stored and read back.
    editSettings = GEditSettings{IRectangle(10, 20, 610, 520), {"Times New Roman", 11}, 0, 1, 1, 1,
                                 PackedColumnWidths::pack(120, 80), PackedColumnWidths::pack(150, 60)};
    const GEditSettings saved = editSettings;
    saveEditSettings(profile);
    // The saver writes every key in the order the loader expects, so a complete file loads without
    // throwing.
    EXPECT_EQ(profile.keys("EDIT"), (std::vector<std::string>{"MINX", "MINY", "MAXX", "MAXY", "FONTNAME", "FONTSIZE",
                                                               "RELATIVE", "AUTOFOCUS", "MEMOWW", "FLOAT",
                                                               "ULISTMETRIC", "ELISTMETRIC"}));
    // Reset before loading, so that each value checked below can only have come from the profile.
    editSettings = GEditSettings{};
    loadEditSettings(profile);
    EXPECT_EQ(editSettings.rectangle, saved.rectangle);
    EXPECT_EQ(editSettings.font, saved.font);
    EXPECT_EQ(editSettings.floating, 1);
    EXPECT_EQ(editSettings.userListWidths, saved.userListWidths);
    EXPECT_EQ(editSettings.eventListWidths, saved.eventListWidths);
    editSettings = GEditSettings{};
}

// Shares a two-person database and a shown main window with the window tests; its constructor and
// destructor reset the global editSettings and the beep handler.
struct PersonEditWindowFixture : testing::Test {
    PersonEditWindowFixture() : database(makeDatabase({{"Miller", "Anna"}, {"Baker", "Tom"}}))
    {
        editSettings = GEditSettings{};
        // Beeps are recorded as (frequency, length) pairs instead of sounding, so tests can count
        // them.
        setBeepHandler([this](unsigned long frequency, unsigned long length) { beeps.push_back({frequency, length}); });
        // A main window at (100, 100)–(900, 700) has its centre at (500, 400), the point a window
        // without settings is centred on.
        IWindowPlacement::setFrameRectangle(&mainWindow, IRectangle(100, 100, 900, 700));
        mainWindow.show();
    }
    ~PersonEditWindowFixture() override
    {
        if (personEditWindow) {
            // A locked window refuses to close, so it is unlocked first.
            personEditWindow->clearBusy();
            personEditWindow->close();
        }
        processEvents();
        // Closed windows are deleted later, so the pending deletes run here before the database is
        // destroyed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The handler captures this fixture and has to go before the fixture does.
        setBeepHandler(nullptr);
        editSettings = GEditSettings{};
    }

    GPersonEditWindow* open()
    {
        // The window is parented to the main window and is deleted after it is closed; open() only
        // waits until it is exposed.
        auto* window = new GPersonEditWindow(&mainWindow, *database);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    std::unique_ptr<GMankind> database;
    QMainWindow mainWindow;
    std::vector<std::pair<unsigned long, unsigned long>> beeps;
};

TEST_F(PersonEditWindowFixture, WithoutSettingsItOpensCentredOnTheMainWindowAtTheEditorsMinimumSize)
{
    GPersonEditWindow* window = open();
    EXPECT_EQ(personEditWindow, window);
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    EXPECT_TRUE(window->isWindow());
    const IRectangle placed = IWindowPlacement::frameRectangle(window);
    const QSize minimum = window->editor()->minimumEditorSize();
    EXPECT_EQ(placed.size(), (ISize{minimum.width(), minimum.height()}));
    // Within one pixel, to allow for rounding when the size is odd.
    EXPECT_NEAR(placed.center().x, 500, 1);
    EXPECT_NEAR(placed.center().y, 400, 1);
    EXPECT_EQ(window->editor()->textFont().name(), "Helv");
    EXPECT_EQ(window->editor()->textFont().pointSize(), 8);
    EXPECT_EQ(window->editor()->shownPerson(), database->getCurrentPerson());
}

TEST_F(PersonEditWindowFixture, AMainWindowAtTheTopOfTheScreenStillGivesAWindowWhollyOnTheScreen)
{
    // Centred on a low main window at the top edge, the editor's tabs would sit above the screen.
    const QRect area = ScreenPlacement::availableArea(&mainWindow);
    // A main window only 120 pixels tall in the top-left corner of the available area.
    mainWindow.setGeometry(area.x(), area.y(), 400, 120);
    GPersonEditWindow* window = open();
    EXPECT_TRUE(area.contains(window->geometry()));
}

TEST_F(PersonEditWindowFixture, ASavedPlacementAndTheFloatingOptionAreUsed)
{
    editSettings.rectangle = IRectangle(50, 60, 650, 560);
    editSettings.floating = 1;
    GPersonEditWindow* window = open();
    EXPECT_EQ(IWindowPlacement::frameRectangle(window), editSettings.rectangle);
    // A floating window is not owned by the main window.
    EXPECT_FALSE(OwnedWindow::isOwned(window));
    // Changing the option re-owns the open window in place instead of closing it.
    GPersonEditWindow::setFloating(false);             // re-owned, and still open
    EXPECT_TRUE(OwnedWindow::isOwned(window));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(personEditWindow, window);
    EXPECT_FALSE(GPersonEditWindow::isFloating());
}

// What the user types first goes into the first field of the page shown, not to the page tabs.
TEST_F(PersonEditWindowFixture, ItOpensWithTheKeyboardInTheFirstFieldOfThePageShown)
{
    GPersonEditWindow* window = open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Focus starts in the name field, not on the page tabs.
    EXPECT_EQ(QApplication::focusWidget(), window->editor()->nameField());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->currentIndex(), 1) << "Ctrl+Tab still turns the page from the field";
}

TEST_F(PersonEditWindowFixture, ALockedWindowRefusesToCloseWithABeep)
{
    GPersonEditWindow* window = open();
    window->setBusy();
    EXPECT_TRUE(window->editor()->isLocked());
    EXPECT_FALSE(window->close());
    // Exactly one beep, at 200 and 200.
    EXPECT_EQ(beeps, (std::vector<std::pair<unsigned long, unsigned long>>{{200, 200}}));
    EXPECT_EQ(personEditWindow, window);
    EXPECT_TRUE(window->isVisible());
    window->clearBusy();
    EXPECT_FALSE(window->editor()->isLocked());
}

TEST_F(PersonEditWindowFixture, AWindowOpenedWhileTheProgramIsBusyStartsLocked)
{
    // The third handler reports the program as busy while the window is built; it is cleared again
    // right away so that it cannot affect later code.
    setBusyStateHandlers({}, {}, [] { return true; });
    GPersonEditWindow* window = open();
    setBusyStateHandlers({}, {}, {});
    EXPECT_TRUE(window->isLocked());
    EXPECT_TRUE(window->editor()->isLocked());
}

TEST_F(PersonEditWindowFixture, ClosingCommitsTheEditsAndForgetsTheWindow)
{
    // A QPointer becomes null once the window is deleted, which the end of the test checks.
    QPointer<GPersonEditWindow> window = open();
    window->editor()->nameField()->selectAll();
    // The existing name is selected first, so the typed text replaces it.
    QTest::keyClicks(window->editor()->nameField(), "Mueller");
    const int widths = window->editor()->eventListWidths();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(database->getCurrentPerson()->getName(), "Mueller");
    // Closing stores the event list widths in editSettings.
    EXPECT_EQ(editSettings.eventListWidths, widths);           // the widths are kept for the next window
    EXPECT_NE(widths, 0);
    EXPECT_EQ(personEditWindow, nullptr);
    // The close queued a deferred delete; running it here lets the QPointer show that the window
    // is gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The closed editor hears nothing more of the database.
    database->setCurrentPerson(database->getPersons()[1]);
}

TEST_F(PersonEditWindowFixture, OptionsThatTheEditorTakesAtConstructionCloseTheOpenWindow)
{
    using Setter = void (*)(bool);
    using Getter = bool (*)();
    // Each option is a static setter and getter pair, and each is tested against a freshly opened
    // window.
    const std::pair<Setter, Getter> options[] = {{GPersonEditWindow::setAutoFocus, GPersonEditWindow::autoFocus},
                                                 {GPersonEditWindow::setRelativePaths, GPersonEditWindow::relativePaths},
                                                 {GPersonEditWindow::setMemoWordWrap, GPersonEditWindow::memoWordWrap}};
    for (const auto& [set, get] : options) {
        GPersonEditWindow* window = open();
        // While the window is busy, a change is refused with a beep.
        window->setBusy();
        set(!get());
        EXPECT_EQ(personEditWindow, window);           // busy: it beeps and stays
        EXPECT_EQ(beeps.size(), 1u);
        window->clearBusy();
        const bool value = !get();
        set(value);
        EXPECT_EQ(get(), value);
        // Once the window is not busy, changing an option that the editor takes at construction
        // closes the window and clears personEditWindow.
        EXPECT_EQ(personEditWindow, nullptr);
        beeps.clear();
        // Deletes the closed window before the next option opens a new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PersonEditWindowFixture, SavingTheApplicationKeepsTheNormalPlacementFontAndWidths)
{
    editSettings.rectangle = IRectangle(50, 60, 650, 560);
    editSettings.font = {"Courier", 12};
    editSettings.userListWidths = PackedColumnWidths::pack(111, 77);
    GPersonEditWindow* window = open();
    EXPECT_EQ(window->editor()->userValueGrid()->columnWidth(1), 111);
    // Maximizing the window changes its frame, but the saved rectangle must stay the normal
    // placement.
    window->showMaximized();
    processEvents();
    window->saveApplication();
    EXPECT_EQ(editSettings.rectangle, IRectangle(50, 60, 650, 560));
    EXPECT_EQ(editSettings.font.name, "Courier");
    EXPECT_EQ(editSettings.font.pointSize, 12);
    EXPECT_EQ(editSettings.userListWidths, PackedColumnWidths::pack(111, 77));
    EXPECT_EQ(editSettings.eventListWidths, window->editor()->eventList()->packedColumnWidths());
    // The event list's first packed width is above zero, so real widths were stored.
    EXPECT_GT(PackedColumnWidths::unpack(editSettings.eventListWidths).first, 0);
}

} // namespace
