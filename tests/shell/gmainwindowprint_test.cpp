/*
 * Tests the main window's print path from start to finish: each test builds a GPrinter on a
 * PdfSpooler whose queues it sets up, then the main window, and drives the print command through a
 * scripted GPrintDialog. The printer's error reports go into errors, and shown messages go into
 * the ScriptedMessenger. The checks cover whether the menu item and tool button are enabled, the
 * busy state, the page counts on the status line, and what reached the spooler. Order matters: the
 * printer is built before the window and published through printer. On teardown the window goes
 * first, then the pointer, then the printer object, while its queues still exist.
 */
#include "shell/gmainwindow.h"

#include "controls/gbartextpanel.h"
#include "controls/gtoolbutton.h"
#include "database/gmankind.h"
#include "platform/currentfilename.h"
#include "platform/gui/imenubar.h"
#include "platform/gui/imenuitems.h"
#include "shell/commandids.h"
#include "shell/mainsettings.h"
#include "shell/startupmarks.h"
#include "tests/shell/scriptedmessenger.h"
#include "tests/shell/statustexts.h"
#include "tests/support/dialoganswer.h"
#include "tests/support/programresources.h"
#include "tests/tree/printtestsupport.h"
#include "tree/gprintdialog.h"
#include "tree/gprinter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

// The main window with the program's printer object on PDF queues of the test's own.
class MainWindowPrintTest : public ::testing::Test {
protected:
    // Resets the shared program state so every test starts alike: program resources, default main
    // settings, no current file name, and a startup-mark sink that drops each mark.
    MainWindowPrintTest()
    {
        useProgramResources();
        resetMainSettings();
        setCurrentFileName("");
        setStartupMarkSink([](std::string_view) {});
    }
    ~MainWindowPrintTest() override
    {
        // The window goes first, while the printer it was built with still exists; printer is then
        // cleared so the pointer does not outlive printerObject.
        window.reset();
        printer = nullptr;
        setStartupMarkSink({});
        setCurrentFileName("");
    }

    // The printer must exist and be published through printer before the window is constructed,
    // and queues must outlive it; the last test resets it by hand before its local spooler is
    // destroyed.
    void build(PdfSpooler& queues)
    {
        // Stdout is captured in every case and the captured text is dropped, so a spooler without
        // queues leaves nothing in the test output.
        testing::internal::CaptureStdout();  // "No printer found." without a queue
        printerObject = std::make_unique<GPrinter>(queues);
        testing::internal::GetCapturedStdout();
        // The printer's reports are collected here instead of shown, so a test can compare the
        // exact texts.
        printerObject->setErrorReporter([this](const std::string& text) { errors.push_back(text); });
        printer = printerObject.get();
        window = std::make_unique<GMainWindow>(database);
    }
    // Emitting aboutToShow lets whatever updates the File menu on opening run first, so isEnabled
    // reflects the current state.
    bool printItemEnabled()
    {
        QMenu* file = window->menus()->submenu(command::fileMenu);
        emit file->aboutToShow();
        return findMenuItem(file, command::print)->isEnabled();
    }
    // The tool button reports whether it is disabled, so the result is negated.
    bool printButtonEnabled() { return !window->toolButton(command::printButton)->isDisabled(); }

    // The spooler's PDF output is written below this folder.
    TemporaryFolder folder;
    ScriptedMessenger messenger;
    GMankind database;
    std::unique_ptr<GPrinter> printerObject;
    std::unique_ptr<GMainWindow> window;
    std::vector<std::string> errors;
};

// Without a queue the menu item is off and the button, which stays on, shows no dialog but says why.
TEST_F(MainWindowPrintTest, WithoutAQueuePrintShowsNoDialogAndLeavesTheBusyStateAgain)
{
    PdfSpooler none(folder.path());
    build(none);
    EXPECT_FALSE(printItemEnabled());
    EXPECT_TRUE(printButtonEnabled());
    // mayOpen lets the answer go unused, so wasAnswered being false proves that no dialog
    // appeared.
    DialogAnswer<GPrintDialog> dialog([](GPrintDialog& shown) { shown.cancelButton()->click(); },
                                      DialogAnswer<GPrintDialog>::Expect::mayOpen);
    // The button's command is used because the menu item is disabled here.
    window->handleCommand(command::printButton);
    // Handles anything posted by the command before the checks run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.wasAnswered());
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(printButtonEnabled());
    ASSERT_EQ(messenger.shown.size(), 1u);
    // Exactly one message is expected, and its text is resource 2420.
    EXPECT_EQ(messenger.shown.front().text, loadText(2420));
}

TEST_F(MainWindowPrintTest, ACancelledDialogStartsNoJob)
{
    PdfSpooler queues(folder.path());
    queues.addQueue("pdf");
    build(queues);
    EXPECT_TRUE(printItemEnabled());
    DialogAnswer<GPrintDialog> cancel([&](GPrintDialog& shown) {
        // The window enters its busy state before it shows the dialog.
        EXPECT_TRUE(window->isBusy());  // from before the dialog
        shown.cancelButton()->click();
    });
    window->handleCommand(command::print);
    // Cancelling ends the busy state by the time handleCommand returns, with nothing submitted and
    // no PDF written.
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(queues.submitted, 0);
    EXPECT_FALSE(std::filesystem::exists(queues.outputOf("pdf")));
}

// The job runs on the worker thread: the window stays busy with Print and its menu off until the
// document has been handed over, and the status field counts the pages.
TEST_F(MainWindowPrintTest, PrintingTwoByTwoPagesKeepsTheWindowBusyAndCountsThePages)
{
    PdfSpooler queues(folder.path());
    queues.addQueue("pdf");
    std::atomic<bool> handingOver = false;
    std::promise<void> release;
    // Runs on the worker thread at handover: it raises the flag, then blocks until release is set,
    // for at most 30 s, so the job stays in progress. The shared future is captured by value.
    queues.onSubmit = [&handingOver, released = release.get_future().share()] {
        handingOver = true;
        released.wait_for(std::chrono::seconds(30));  // the test looks at the window meanwhile
    };
    build(queues);
    // Records every text set on the status field, in order, for the checks after the job.
    StatusTexts status(*window->statusField());
    {
        // Fit to 2 pages across by 2 down gives 4 pages. selectAll makes the typed 2 replace the
        // field's content.
        DialogAnswer<GPrintDialog> twoByTwo([](GPrintDialog& shown) {
            shown.fitToPagesBox()->click();
            for (QLineEdit* field : {shown.pagesAcrossField(), shown.pagesDownField()}) {
                field->selectAll();
                QTest::keyClicks(field, "2");
            }
            shown.printButton()->click();
        });
        window->handleCommand(command::print);
    }
    // qWaitFor keeps handling events while it waits, so status updates posted by the worker
    // arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handingOver.load(); }, 30000));
    EXPECT_TRUE(window->isBusy());
    EXPECT_FALSE(printButtonEnabled());
    EXPECT_FALSE(window->menus()->submenu(command::fileMenu)->menuAction()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.seen().back() == "Printing page 4 / 4"; }, 10000));
    // Lets the blocked handover finish, so the job can end and the window can leave its busy
    // state.
    release.set_value();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 30000));
    EXPECT_TRUE(printButtonEnabled());
    EXPECT_TRUE(window->menus()->submenu(command::fileMenu)->menuAction()->isEnabled());
    // 2 × 2 pages gives 4 pages in the spooled PDF.
    EXPECT_EQ(pdfPageCount(queues.outputOf("pdf")), 4);
    EXPECT_TRUE(errors.empty());
    const std::vector<std::string> pages{"Printing page 1 / 4", "Printing page 2 / 4", "Printing page 3 / 4",
                                         "Printing page 4 / 4"};
    std::vector<std::string> shownPages;
    // rfind with position 0 tests whether a text starts with the prefix.
    for (const std::string& text : status.seen())
        if (text.rfind("Printing page", 0) == 0)
            shownPages.push_back(text);
    EXPECT_EQ(shownPages, pages);
    EXPECT_EQ(status.seen().back(), window->statusField()->text().toStdString());
    EXPECT_EQ(status.seen().back().rfind("Printing page", 0), std::string::npos) << "the counts come back";
}

// A queue that refuses the job is reported and the window leaves its busy state all the same: a
// queue that refuses jobs from the start before any page is counted on the status line, one that
// refuses only the finished document after the pages.
TEST_F(MainWindowPrintTest, ARefusedJobIsReportedAndEndsTheBusyState)
{
    // Each round builds its own spooler, printer and window, and tears them down at the end of the
    // round.
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "refused from the start" : "refused at submission");
        PdfSpooler queues(folder.path());
        queues.addQueue("pdf");
        // As admission, the refusal is given when the job starts; as answer, it is given when the
        // finished document is submitted.
        const ISubmission refusal{false, "The printer is not accepting jobs."};
        (fromTheStart ? queues.queue("pdf").admission : queues.queue("pdf").answer) = refusal;
        errors.clear();
        build(queues);
        std::vector<std::string> shown;
        {
            // Scoped so it stops recording before the window, whose status field it watches, is
            // reset at the end of the round.
            StatusTexts status(*window->statusField());
            {
                DialogAnswer<GPrintDialog> print([](GPrintDialog& dialog) { dialog.printButton()->click(); });
                window->handleCommand(command::print);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 30000));
            shown = status.seen();
        }
        // The report joins a fixed sentence and the queue's reason with a line break.
        EXPECT_EQ(errors, (std::vector<std::string>{"The print job could not be started.\nThe printer is not accepting jobs."}));
        EXPECT_TRUE(printButtonEnabled());
        const auto counted = std::count_if(shown.begin(), shown.end(),
                                           [](const std::string& text) { return text.rfind("Printing page", 0) == 0; });
        // Refused at submission, the pages were already counted, and the test expects one counting
        // text.
        EXPECT_EQ(counted, fromTheStart ? 0 : 1);
        // Same order as the fixture's teardown, but done before this round's queues leave scope.
        window.reset();
        printer = nullptr;
        printerObject.reset();   // before its queues go
    }
}

} // namespace
