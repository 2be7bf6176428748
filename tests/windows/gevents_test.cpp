/*
 * Tests the events window, which holds the event list to the left of the event editor. The checks
 * cover its first placement, the busy state, closing, kept column widths, the race between typing
 * a title and clicking another row, the floating option, and loading and saving its settings. The
 * fixture resets the global eventsSettings around each test, shows a main window to own the events
 * window, and counts beeps instead of sounding them. window is a QPointer, so it goes null once
 * the window deletes itself after closing; the destructor deletes whatever is left.
 */
#include "windows/gevents.h"

#include "controls/geditfield.h"
#include "database/gevent.h"
#include "platform/dosservices.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/ownedwindow.h"
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "windows/eventssettings.h"
#include "windows/geventeditor.h"
#include "windows/geventlist.h"
#include "tests/windows/listwindowsfixture.h"
#include "tests/windows/personeditortestsupport.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct EventsWindowFixture : testing::Test {
    EventsWindowFixture() : database(makeDatabase({{"Miller", "Anna"}}))
    {
        eventsSettings = GEventsSettings{};
        database->addEvent("Wedding", GDate(), GDate(), "", "");
        mainWindow.setGeometry(40, 50, 700, 500);
        mainWindow.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        setBeepHandler([this](unsigned long, unsigned long) { ++beeps; });
    }
    ~EventsWindowFixture() override
    {
        // Deleting a null pointer does nothing, so this also holds when a test already closed the
        // window.
        delete window.data();
        setBeepHandler({});
        eventsSettings = GEventsSettings{};
    }

    GEvents* open()
    {
        window = new GEvents(&mainWindow, *database);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        return window.data();
    }

    void closeAndDelete()
    {
        window->close();
        // Runs the deletions scheduled with deleteLater, so a window that deletes itself on close
        // is gone when this returns.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<GMankind> database;
    QWidget mainWindow;
    QPointer<GEvents> window;
    int beeps = 0;
};

} // namespace

TEST_F(EventsWindowFixture, FirstOpensOverTheRightHalfOfTheMainWindowWithTheListLeftOfTheEditor)
{
    open();
    // The global eventsWindow points to the open window; closing clears it again.
    EXPECT_EQ(eventsWindow, window.data());
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    EXPECT_EQ(IWindowPlacement::frameRectangle(window),
              FramePlacement::rightHalfOf(IWindowPlacement::frameRectangle(&mainWindow)));
    EXPECT_EQ(window->font().family(), "Helv");
    EXPECT_LT(window->eventList()->geometry().right(), window->eventEditor()->geometry().left());
    // With empty settings widths, the list picks its column widths itself.
    EXPECT_GT(window->eventList()->columnWidth(3), 0) << "the list chooses its widths";
    EXPECT_EQ(window->eventEditor()->titleField()->text(), "Wedding");
}

TEST_F(EventsWindowFixture, RefusesToCloseSilentlyWhileBusyAndKeepsItsColumnWidthsWhenClosed)
{
    eventsSettings.widths = {50, 60, 70, 80, 90};
    open();
    // Columns count from 1, so column 3 takes the third stored width, 70.
    EXPECT_EQ(window->eventList()->columnWidth(3), 70);
    window->setBusy();
    EXPECT_TRUE(window->eventList()->isDisabled());
    EXPECT_TRUE(window->eventEditor()->isDisabled());
    // While busy, close is refused without a beep.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(beeps, 0);
    window->clearBusy();
    EXPECT_FALSE(window->eventEditor()->isDisabled());
    closeAndDelete();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(eventsWindow, nullptr);
    // Closing stores the list's widths back into the settings.
    EXPECT_EQ(eventsSettings.widths, (GEventList::ColumnWidths{50, 60, 70, 80, 90}));
}

TEST_F(EventsWindowFixture, ClosingWritesWhatWasJustTypedIntoTheEvent)
{
    open();
    GEditField* title = window->eventEditor()->titleField();
    title->selectAll();
    QTest::keyClicks(title, "Marriage");
    closeAndDelete();
    // Closing writes the typed title in exactly one modification.
    EXPECT_EQ(database->getCurrentEvent()->getTitle(), "Marriage");
    EXPECT_EQ(databaseModified, 1);
}

// A new title typed and another row clicked at once. The editor writes its fields on a timer too;
// whenever that ticks meanwhile (not at all, after any keystroke, or after the click was made but
// before it is handled, also once the typing has rested), the old event gets the title in one batch
// and the event shown is the one the user aimed at in the list as it stood.
TEST_F(EventsWindowFixture, ATitleTypedAndAnotherRowClickedShowsTheEventClickedWheneverTheTimerTicks)
{
    GEvent* const baptism = database->addEvent("Baptism", GDate(), GDate(), "", "");
    GEvent* const census = database->addEvent("Census", GDate(), GDate(), "", "");
    database->addEvent("Funeral", GDate(), GDate(), "", "");
    const QString typed = "Zeppelin";     // sorts Baptism last: every row below it moves up one
    struct Timing {
        int tickAfterKeystrokes = -1;     // -1: none while typing
        bool restedTick = false;          // a tick after the typing, before the click
        bool tickWithClick = false;       // a tick after the click was made, before it is handled
    };
    // The cases are: no tick; a tick with the click; a rested tick plus a tick with the click; and
    // one tick after each number of keystrokes from 0 to 8. That makes 12 cases.
    std::vector<Timing> timings{{}, {-1, false, true}, {-1, true, true}};
    for (int k = 0; k <= typed.size(); ++k)
        timings.push_back({k, false, false});

    for (const Timing& timing : timings) {
        SCOPED_TRACE("tick after " + std::to_string(timing.tickAfterKeystrokes) + " keystrokes, rested "
                     + std::to_string(timing.restedTick) + ", with the click " + std::to_string(timing.tickWithClick));
        // Each round renames the event back through a batch and makes it current, so every case
        // starts from Baptism, Census, Funeral, Wedding with Census in row 2.
        database->beginChange();
        baptism->setTitle("Baptism");
        database->endChange(nullptr);
        database->setCurrentEvent(baptism);
        open();
        GEventList* list = window->eventList();
        GEventEditor* editor = window->eventEditor();
        processEvents();
        // Once Baptism becomes Zeppelin, the order is Census, Funeral, Wedding, Zeppelin, and row
        // 2 holds Funeral. The click must still reach Census.
        ASSERT_EQ(list->recordAt(2), census) << "the row the user aims at";

        GEditField* title = editor->titleField();
        title->setFocus();
        title->selectAll();
        for (int k = 0; k <= typed.size(); ++k) {
            // The tick for k runs before keystroke k: k = 0 ticks before any typing, and k = 8
            // after the last letter.
            if (timing.tickAfterKeystrokes == k)
                editor->autoCommit();
            if (k < typed.size())
                QTest::keyClick(title, typed[k].toLatin1());
            processEvents();
        }
        if (timing.restedTick)
            editor->autoCommit();
        if (timing.tickWithClick) {
            const QPoint at = rowPoint(*list, 2);
            const QPoint global = list->rowArea()->mapToGlobal(at);
            // Posting instead of sending queues the press and release, so the tick below runs
            // after the click exists but before the list handles it. processEvents then delivers
            // the click.
            QCoreApplication::postEvent(list->rowArea(), new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                         Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(list->rowArea(), new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            editor->autoCommit();
            processEvents();
        } else {
            clickRow(*list, 2);
        }
        EXPECT_EQ(editor->shownEvent(), census);
        EXPECT_EQ(database->getCurrentEvent(), census);
        // Whatever the timing, the old event ends up with the full typed title.
        EXPECT_EQ(baptism->getTitle(), typed.toStdString());
        closeAndDelete();
    }
}

TEST_F(EventsWindowFixture, TheFloatingOptionReownsTheOpenWindowAndIsNotKept)
{
    open();
    GEvents::setFloating(true);
    // Switching the option on makes the open window stop being owned while it stays visible;
    // switching it off makes it owned again.
    EXPECT_FALSE(OwnedWindow::isOwned(window));
    EXPECT_TRUE(window->isVisible());
    GEvents::setFloating(false);
    EXPECT_TRUE(OwnedWindow::isOwned(window));

    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    GEvents::setFloating(true);
    saveEventsSettings(profile);
    GEvents::setFloating(false);
    // Saving while floating is on writes only these keys, with none for the floating option.
    EXPECT_EQ(profile.keys("GEvents"), (std::vector<std::string>{"MINX", "MINY", "MAXX", "MAXY", "MAXED", "FONTNAME",
                                                                 "FONTSIZE", "COL1", "COL2", "COL3", "COL4", "COL5"}));
}

TEST(EventsSettings, AreReadUntilTheFirstMissingKey)
{
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    eventsSettings = GEventsSettings{};
    eventsSettings.rectangle = IRectangle(10, 20, 410, 320);
    eventsSettings.maximized = 1;
    eventsSettings.font = {"Courier", 10};
    eventsSettings.widths = {1, 2, 3, 4, 5};
    saveEventsSettings(profile);
    const GEventsSettings written = eventsSettings;

    eventsSettings = GEventsSettings{};
    loadEventsSettings(profile);
    EXPECT_EQ(eventsSettings.rectangle, written.rectangle);
    EXPECT_EQ(eventsSettings.font, written.font);
    EXPECT_EQ(eventsSettings.widths, written.widths);

    // MINX is the first key read, so with it gone loading throws before anything is taken over.
    profile.deleteElementWithKey("MINX", "GEvents");
    eventsSettings = GEventsSettings{};
    EXPECT_THROW(loadEventsSettings(profile), IException);
    // The rectangle is taken only when all four corners were read, and maximized stays 0 as well.
    EXPECT_EQ(eventsSettings.rectangle, IRectangle()) << "the rectangle only with all four corners";
    EXPECT_EQ(eventsSettings.maximized, 0);
    eventsSettings = GEventsSettings{};
}
