/*
 * Tests the main window built over a live GMankind database, driving it through handleCommand, its
 * busy state, menus, tool buttons and status line. A fixture resets the main settings, the current
 * file name and the shell extensions before each test and restores them afterwards. It also
 * gathers startup marks into one string and installs a fake person list whose hooks record how the
 * window opens and locks it. Globals such as toolBarVisible, personListWasOpen and printer are set
 * before build(), because the tests expect the constructor to act on them. A ScriptedMessenger
 * supplies prepared answers and file names and records the questions and messages it gets; the
 * file tests wait for the busy state to end.
 */
#include "shell/gmainwindow.h"

#include "controls/gbartextpanel.h"
#include "controls/gbuttonbar.h"
#include "controls/gtoolbutton.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/currentfilename.h"
#include "platform/gui/ifont.h"
#include "platform/gui/imenubar.h"
#include "platform/gui/imenuitems.h"
#include "shell/commandids.h"
#include "shell/gshellextensions.h"
#include "shell/mainsettings.h"
#include "shell/startupmarks.h"
#include "shell/statustext.h"
#include "tests/shell/scriptedmessenger.h"
#include "tests/shell/statustexts.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"
#include "tree/gmantree.h"
#include "tree/gprinter.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace {

// A person list stand-in that records how the main window treats it.
struct FakeWindow {
    // What the isOpen hook answers: set by the open hook and cleared by the close hook.
    bool open = false;
    // True between the setBusy and clearBusy hooks, so a test can see whether the window's busy
    // state reached this window.
    bool locked = false;
    // Counts calls to the open hook, so a test can tell that a reopen at start happened exactly
    // once.
    int opened = 0;

    // Every hook lambda captures this, so the FakeWindow must outlive any main window built with
    // these hooks.
    void install(GToolWindowHooks& hooks)
    {
        hooks.isOpen = [this] { return open; };
        hooks.open = [this](QWidget*) { open = true; ++opened; };
        hooks.close = [this] { open = false; };
        hooks.setBusy = [this] { locked = true; };
        hooks.clearBusy = [this] { locked = false; };
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    // The hooks are installed before any build() so that the constructor already sees the fake
    // person list.
    MainWindowTest()
    {
        useProgramResources();
        resetMainSettings();
        setCurrentFileName("");
        setStartupMarkSink([this](std::string_view mark) { marks += mark; });
        personList.install(shellExtensions().personListWindow);
    }
    // The window is destroyed first, while the fake windows and the mark sink that capture this
    // fixture still exist. Restoring the tree defaults undoes tree settings changed by commands
    // such as siblings or horizontal.
    ~MainWindowTest() override
    {
        window.reset();
        shellExtensions() = {};
        setStartupMarkSink({});
        GTreeSettings::restoreDefaults();
        setCurrentFileName("");
    }

    // make_unique builds the new window before the old one is released, so tests that rebuild call
    // window.reset() first.
    GMainWindow& build()
    {
        window = std::make_unique<GMainWindow>(database);
        return *window;
    }
    // Needs a built window; the id is a tool button's command id.
    bool enabled(unsigned long button) { return !window->toolButton(button)->isDisabled(); }
    QMenu* menu(unsigned long id) { return window->menus()->submenu(id); }

    TemporaryFolder folder;
    ScriptedMessenger messenger;
    FakeWindow personList;
    // Marks are appended exactly as the sink receives them, with no separator added, so the
    // spacing in the expected strings comes from the marks themselves.
    std::string marks;
    // The window works on this database, so tests change it directly and then check how the window
    // reacts.
    GMankind database;
    std::unique_ptr<GMainWindow> window;
};

} // namespace

// The marks 2.2.1 and 2.2.2 appear only when the tool bar is built; with toolBarVisible at 0 they
// are missing and the bar stays hidden.
TEST_F(MainWindowTest, BuildingWritesItsMarksWithOrWithoutTheToolBar)
{
    build();
    EXPECT_EQ(marks, "2.1 2.2 2.2.12.2.22.3 2.4 2.5 2.6 2.7 ");
    EXPECT_TRUE(window->buttonBar()->isVisible());
    window.reset();
    marks.clear();
    toolBarVisible = 0;
    build();
    EXPECT_EQ(marks, "2.1 2.2 2.3 2.4 2.5 2.6 2.7 ");
    EXPECT_FALSE(window->buttonBar()->isVisible());
}

TEST_F(MainWindowTest, FirstStartPlacesA640By400FrameAndReopensWhatWasOpen)
{
    // A set personListWasOpen makes the constructor reopen the person list through the fake's open
    // hook.
    personListWasOpen = 1;
    build();
    // Wider only when the tool bar needs it (the status line in a large desktop font).
    EXPECT_EQ(window->width(), std::max(640, window->minimumSizeHint().width()));
    EXPECT_EQ(window->height(), 400);
    EXPECT_EQ(personList.opened, 1);
    EXPECT_TRUE(messenger.shown.empty());  // the help library is there
}

TEST_F(MainWindowTest, TheTitleShowsTheFileNameAsItIs)
{
    setCurrentFileName("/data/Smith & Sons [*] tree.orf");
    build();
    // Reads the native window's title rather than windowTitle(), because QWidget treats "[*]" as
    // its modified-state placeholder; the file name's own "[*]" and "&" must come through
    // unchanged.
    EXPECT_TRUE(window->windowHandle()->title().endsWith("/data/Smith & Sons [*] tree.orf"))
        << window->windowHandle()->title().toStdString();
}

TEST_F(MainWindowTest, TheStatusLineCountsPersonsFamiliesAndGenerations)
{
    ASSERT_TRUE(database.addPartner());
    ASSERT_TRUE(database.addParents("M", "F"));
    build();
    // The expected line is four counts, each followed by its loaded text: 4 persons, 2 families, 1
    // ancestor generation and 0 descendant generations.
    const std::string expected = "4" + loadText(2484) + "2" + loadText(2486) + "1" + loadText(2481) + "0" + loadText(2482);
    EXPECT_EQ(window->statusField()->text().toStdString(), expected);
    window->handleCommand(command::siblings);  // unset (on) becomes off
    EXPECT_EQ(std::int16_t(GManTree::getGenerationLimit(2)), 0);
    EXPECT_FALSE(window->toolButton(command::siblingsButton)->isDown());
    // A set ancestor limit of 1 turns the bare count into the "1/1" form checked below.
    GManTree::setGenerationLimit(0, 1);
    window->refreshStatus();
    EXPECT_NE(window->statusField()->text().toStdString().find("1/1" + loadText(2481)), std::string::npos);
}

TEST(StatusText, EachCountAgreesWithItsNumber)
{
    useProgramResources();
    struct Case {
        StatusCounts counts;
        std::string text;
    };
    // 0xFFFF in the third or fifth field leaves out the fraction, and a set value shows as a pair:
    // 3 and 2 give "3/2". A count of 1 takes the singular word and 0 takes the plural.
    const Case cases[] = {
        {{1, 0, 0xFFFF, 1, 0xFFFF, 0}, "1 person  0 families  1 ancestor generation  0 descendant generations"},
        {{2, 1, 0xFFFF, 0, 0xFFFF, 1}, "2 persons  1 family  0 ancestor generations  1 descendant generation"},
        {{12, 11, 3, 2, 1, 1}, "12 persons  11 families  3/2 ancestor generations  1/1 descendant generation"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusText(c.counts), c.text);
}

TEST_F(MainWindowTest, TheWholeStatusLineShowsInTheFirstStartWindowAndANarrowerOneCutsItVisibly)
{
    build();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Lets the layout settle, so widths and cut state are measured on the shown window.
    QApplication::processEvents();
    ASSERT_LE(window->frameGeometry().width(), 640) << "the first start's frame";
    GBarTextPanel* status = window->statusField();
    EXPECT_GE(IFont(status->font()).pointSize(), 8) << "large enough to read";
    const auto joined = [](const QStringList& lines) { return lines.join(QStringLiteral("  ")).toStdString(); };
    // The largest database the file can hold, both limits set.
    const std::vector<StatusCounts> largest{{32767, 32767, 99, 99, 99, 99}, {32767, 16000, 12, 30, 9, 14}};
    for (const StatusCounts& counts : largest) {
        const std::string full = statusText(counts);
        status->setText(QString::fromStdString(full));
        EXPECT_FALSE(status->isCut()) << full;
        EXPECT_EQ(joined(status->shownLines()), full);
        // Text that is not cut gets the fixed tool tip rather than a copy of itself.
        EXPECT_EQ(status->toolTip().toStdString(), loadText(114));
    }

    // A window the user narrowed: an ellipsis shows that something is missing, the tool tip has it.
    window->resize(window->minimumWidth(), window->height());
    QApplication::processEvents();
    const std::string full = statusText(largest.front());
    status->setText(QString::fromStdString(full));
    ASSERT_TRUE(status->isCut());
    EXPECT_TRUE(status->shownLines().join(QString()).contains(QChar(0x2026))) << joined(status->shownLines());
    EXPECT_EQ(status->toolTip().toStdString(), full);
    window->resize(640, window->height());
    QApplication::processEvents();
    EXPECT_FALSE(status->isCut()) << "whole again";
    EXPECT_EQ(status->toolTip().toStdString(), loadText(114));
}

TEST_F(MainWindowTest, BusyLocksWhatItShouldAndRefusesCommandsThatChangeTheDatabase)
{
    build();
    window->handleCommand(command::personList);  // opened while idle
    window->setBusy();
    // The second call repeats the first; the single clearBusy below still ends the busy state, so
    // calls do not nest.
    window->setBusy();
    for (unsigned long id : {104ul, 105ul, 106ul, 107ul, 109ul, 110ul, 111ul, 112ul})
        EXPECT_FALSE(enabled(id)) << id;
    // Button 108 has no window behind it in this fixture, so it stays disabled busy or not.
    EXPECT_FALSE(enabled(108));  // disabled for good
    EXPECT_TRUE(enabled(115));
    EXPECT_FALSE(window->zoomSlider()->isEnabled());
    for (unsigned long id : {1002ul, 1004ul, 1005ul, 1006ul})
        EXPECT_FALSE(menu(id)->menuAction()->isEnabled()) << id;
    EXPECT_TRUE(menu(command::helpMenu)->menuAction()->isEnabled());
    EXPECT_TRUE(window->tree().isBusy());
    EXPECT_TRUE(personList.locked);

    const int persons = database.personCount();
    // The command still counts as handled, yet the unchanged person count shows it was refused.
    EXPECT_TRUE(window->handleCommand(command::addNewPartner));  // as a key of a disabled menu would
    EXPECT_EQ(database.personCount(), persons);

    window->clearBusy();
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(enabled(104));
    EXPECT_TRUE(window->zoomSlider()->isEnabled());
    EXPECT_FALSE(personList.locked);
    EXPECT_FALSE(window->tree().isBusy());
}

TEST_F(MainWindowTest, ItemsAndButtonsOfWindowsThatAreNotThereAreDisabledEvenAfterABusySpell)
{
    const auto settingsItems = {107ul, 1450ul, 1451ul, 1452ul, 1453ul, 108ul};
    const auto itemEnabled = [&](unsigned long id) { return findMenuItem(menu(command::settingsMenu), id)->isEnabled(); };
    build();
    // Enabling of the items happens when the menu is about to show, so the signal is emitted
    // instead of opening the menu.
    emit menu(command::settingsMenu)->aboutToShow();
    for (unsigned long id : settingsItems)
        EXPECT_FALSE(itemEnabled(id)) << id;
    window->setBusy();
    window->clearBusy();
    // A busy spell must not re-enable the settings button on its way out.
    EXPECT_FALSE(enabled(command::settingsButton));
    EXPECT_TRUE(enabled(command::printButton)) << "without a queue it says so";
    window.reset();

    FakeWindow settings;
    settings.install(shellExtensions().optionsWindow);
    int page = 0;
    shellExtensions().turnOptionsPage = [&](int turned) { page = turned; };
    shellExtensions().openSearchWindow = [](QWidget*) {};
    // This build has an options window, a page turner and a search window hook, and then every
    // settings item is enabled.
    build();
    EXPECT_TRUE(enabled(command::settingsButton));
    emit menu(command::settingsMenu)->aboutToShow();
    for (unsigned long id : settingsItems)
        EXPECT_TRUE(itemEnabled(id)) << id;
    window->handleCommand(1452);
    EXPECT_TRUE(settings.open);
    EXPECT_EQ(page, 3);
}

TEST_F(MainWindowTest, PrintWithoutAQueueSaysSoAndLeavesTheBusyStateAlone)
{
    GPrinter* const previous = printer;
    printer = nullptr;
    build();
    // Both ids must give exactly one message without entering the busy state; the printer global
    // is restored afterwards for later tests.
    for (unsigned long id : {command::printButton, command::print}) {   // the button, and the key of the item
        messenger.shown.clear();
        window->handleCommand(id);
        ASSERT_EQ(messenger.shown.size(), 1u) << id;
        EXPECT_EQ(messenger.shown[0].text, loadText(2420));
        EXPECT_FALSE(window->isBusy());
    }
    printer = previous;
}

TEST_F(MainWindowTest, TheZoomCommandsStopAtTheEndsOfTheSlider)
{
    build();
    QSlider* slider = window->zoomSlider();
    // Tick t stands for zoom (t + 1) / 10, so 9 is zoom 1 and the top end, and 8 is 0.9.
    EXPECT_EQ(slider->value(), 9);  // zoom 1
    window->handleCommand(command::zoomIn);
    EXPECT_EQ(slider->value(), 9);
    window->handleCommand(command::zoomOut);
    EXPECT_EQ(slider->value(), 8);
    EXPECT_DOUBLE_EQ(window->tree().getZoom(), 0.9);
    slider->setValue(0);
    window->handleCommand(command::zoomOut);
    EXPECT_EQ(slider->value(), 0);
    slider->setValue(2);
    // Tick 2 sets zoom 0.3; reading it back must give tick 2 again, not 3.
    window->refreshStatus();  // zoom 0.3 shows as tick 2, not 3
    EXPECT_EQ(slider->value(), 2);
}

TEST_F(MainWindowTest, ViewMarksFollowTheirStateBothWays)
{
    build();
    QMenu* view = menu(command::viewMenu);
    window->handleCommand(command::horizontal);
    window->handleCommand(command::personList);
    // The marks are filled from the current state each time, so the menu is refilled before every
    // check.
    window->fillViewMenu(*view);
    EXPECT_TRUE(findMenuItem(view, command::horizontal)->isChecked());
    EXPECT_FALSE(findMenuItem(view, command::vertical)->isChecked());
    EXPECT_TRUE(findMenuItem(view, command::personList)->isChecked());
    EXPECT_TRUE(window->toolButton(command::orientationButton)->isDown());

    window->handleCommand(command::vertical);
    window->handleCommand(command::personList);
    window->handleCommand(command::toolBarVisible);
    window->fillViewMenu(*view);
    EXPECT_FALSE(findMenuItem(view, command::horizontal)->isChecked());
    EXPECT_TRUE(findMenuItem(view, command::vertical)->isChecked());
    EXPECT_FALSE(findMenuItem(view, command::personList)->isChecked());
    EXPECT_FALSE(findMenuItem(view, command::toolBarVisible)->isChecked());
    EXPECT_FALSE(window->buttonBar()->isVisible());
}

TEST_F(MainWindowTest, NewAsksToSaveAModifiedDatabaseFirst)
{
    build();
    ASSERT_TRUE(database.addPartner());
    // Cancel keeps both persons; No below discards the change and leaves the single person of a
    // new database.
    messenger.answers = {GMessenger::Answer::cancel};
    window->handleCommand(command::newFile);
    EXPECT_EQ(database.personCount(), 2);
    messenger.answers = {GMessenger::Answer::no};
    window->handleCommand(command::newFile);
    EXPECT_EQ(database.personCount(), 1);
    EXPECT_EQ(messenger.questions.size(), 2u);
    EXPECT_EQ(messenger.questions[0], loadText(2382));
}

TEST_F(MainWindowTest, ACloseWhileBusyWaitsForTheBusyStateToEnd)
{
    build();
    QSignalSpy closed(window.get(), &GMainWindow::frameClosed);
    window->setBusy();  // as a running script keeps it
    window->close();
    EXPECT_EQ(closed.count(), 0);
    // The refused close is remembered as a pending "CLOSE" job and carried out once clearBusy
    // runs.
    EXPECT_EQ(window->fileJobs().task(), "CLOSE");
    window->clearBusy();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 5000));
    EXPECT_EQ(window->fileJobs().task(), "");
}

TEST_F(MainWindowTest, SaveAndOpenThroughTheCommandsWithRealFiles)
{
    build();
    ASSERT_TRUE(database.addPartner());
    const std::string path = (folder / "family.orf").string();
    messenger.files = {path};
    window->handleCommand(command::saveAs);
    // The save runs while the window is busy, so the test waits for that state to end before
    // checking the title and file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 10000));
    EXPECT_EQ(window->windowTitle().toStdString(), loadText(2000) + " - " + path);
    const std::string saved = readWholeFile(path);

    // Closing after a change: Yes saves first and closes when the save has ended.
    database.getCurrentPerson()->setName("Changed");
    // Marks the database as changed, which makes the close ask first; the earlier saved content
    // then ends up in family.BAK.
    databaseModified = 1;
    QSignalSpy closed(window.get(), &GMainWindow::frameClosed);
    messenger.answers = {GMessenger::Answer::yes};
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 10000));
    EXPECT_NE(readWholeFile(path), saved);
    EXPECT_EQ(readWholeFile(folder / "family.BAK"), saved);

    database.newDatabase();
    messenger.files = {path};
    window->handleCommand(command::open);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 10000));
    EXPECT_EQ(database.personCount(), 2);
    EXPECT_EQ(database.getRootPerson()->getName(), "Changed");
}

// The load job tells its progress to the main window from the worker thread while it goes on
// reading; the status line shows it through the window's own hand-over, then the counts. The GUI
// thread takes each text as it comes, while the load still runs.
TEST_F(MainWindowTest, ALoadShowsItsProgressFromTheWorkerThreadAndThenTheCounts)
{
    constexpr int persons = 10000;
    const std::string path = (folder / "many.orf").string();
    {
        GMankind many;
        // A new GMankind already holds one person, so 9999 partners make 10000.
        for (int i = 1; i < persons; ++i)
            ASSERT_TRUE(many.addPartner());
        std::ofstream out(path, std::ios::binary);
        // The file is the magic followed by what writeFile writes, which the open command then
        // reads back.
        out << GMankind::magic;
        ASSERT_TRUE(many.writeFile(out));
    }
    build();
    QApplication::processEvents();   // what building left to do, before the load starts
    std::vector<std::string> shown;
    {
        // Records each text the status field shows while in scope; the records are copied out
        // before it goes away.
        StatusTexts status(*window->statusField());
        messenger.files = {path};
        window->handleCommand(command::open);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Pumping events delivers the progress texts handed over from the worker thread; the
        // deadline stops an endless wait.
        while (window->isBusy() && std::chrono::steady_clock::now() < deadline)
            QApplication::processEvents();
        ASSERT_FALSE(window->isBusy());
        shown = status.seen();
    }
    EXPECT_EQ(database.personCount(), persons);
    const std::string reading = loadText(2490);
    // rfind at position 0 checks for a prefix; more than one reading text shows that progress came
    // in while the load ran.
    const auto progress = std::count_if(shown.begin(), shown.end(),
                                        [&](const std::string& text) { return text.rfind(reading, 0) == 0; });
    EXPECT_GT(progress, 1) << "the progress texts went missing";
    const std::string counts = window->statusField()->text().toStdString();
    // After the load, the status line must start with the full person count.
    EXPECT_EQ(counts.rfind(std::to_string(persons) + loadText(2484), 0), 0u) << counts;
    EXPECT_EQ(window->windowTitle().toStdString(), loadText(2000) + " - " + path);
}
