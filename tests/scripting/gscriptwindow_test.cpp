/*
 * Tests the script output window, which starts its script when it is built, lists the standard
 * output and standard error lines, shows the return codes in its title, and enables Close, Save
 * and Copy only once the output has ended. It also checks that a close is refused with a beep
 * while the script runs, that the window rectangle is kept for the next window, saving and copying
 * with CR LF, file dialogs a script asks for, and that a second window cannot start while a script
 * runs. The fixture records beeps instead of sounding them and counts the ends that the window
 * reports through its links.
 */
#include "scripting/gscriptwindow.h"

#include "platform/dosservices.h"
#include "platform/gui/iwindowplacement.h"
#include "tests/scripting/scriptwindowtestsupport.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <system_error>
#include <utility>
#include <vector>

namespace {

// The wait ends on the signal, so this bound only matters when a run hangs.
constexpr int runTimeout = 20000;   // ms; a script normally ends within a fraction of a second

class ScriptWindowTest : public ::testing::Test, public ScriptFolderFixture {
protected:
    void SetUp() override
    {
        // Beeps are recorded as frequency and duration pairs, so a test can check that a refused
        // close beeped.
        setBeepHandler([this](unsigned long frequency, unsigned long milliseconds) {
            beeps.emplace_back(frequency, milliseconds);
        });
    }
    // The handler captures the fixture, so it must be removed before the fixture goes away.
    void TearDown() override { setBeepHandler(nullptr); }

    // Opens the window on a script with that text; the window deletes itself when it closes.
    QPointer<GScriptWindow> open(const std::string& text, const std::string& title = "Test")
    {
        writeScript("test.orx", text);
        GScriptWindow::Links links;
        links.database = &database;
        // Counts each end of output that the window reports; a window destroyed before its script
        // ends reports none.
        links.outputEnded = [this] { ++endsReported; };
        // With no parent, the returned QPointer is the only handle, and it turns null once the
        // window deletes itself.
        return new GScriptWindow(nullptr, scripts.path(), "test.orx", title, links);
    }

    static void waitForTheEnd(GScriptWindow& window)
    {
        // An output that has already ended emits no further outputFinished, so waiting for it here
        // would time out.
        if (!window.isOutputRunning())
            return;
        QSignalSpy finished(&window, &GScriptWindow::outputFinished);
        ASSERT_TRUE(finished.wait(runTimeout));
    }

    static QStringList shownLines(const GScriptWindow& window)
    {
        QStringList shown;
        for (int row = 0; row < window.outputList()->count(); ++row)
            shown << window.outputList()->item(row)->text();
        return shown;
    }

    // Closes the window as the frame's close button does; true when it closed (and is gone).
    static bool closeWindow(QPointer<GScriptWindow>& window)
    {
        // close is refused while the script runs; when it succeeds, the window is queued for
        // deletion, and sending the deferred deletes makes the QPointer null at once.
        const bool closed = window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed && window.isNull();
    }

    std::vector<std::pair<unsigned long, unsigned long>> beeps;
    int endsReported = 0;
};

}  // namespace

TEST_F(ScriptWindowTest, ShowsTheOutputAndTheReturnCodesAndEnablesItsButtonsAtTheEnd)
{
    // A line on standard error and a last line without a line end are listed as well.
    auto window = open("say 'one'\n"
                       "call lineout '<stderr>', 'to standard error'\n"
                       "call charout , 'no line end'\n"
                       "exit 3\n",
                       "Counting");
    ASSERT_TRUE(window->hasStarted());
    EXPECT_TRUE(window->windowTitle().startsWith("Script: Counting (test.orx)"));
    EXPECT_TRUE(window->button(GScriptWindow::stopButton)->isEnabled());
    for (const auto id : {GScriptWindow::closeButton, GScriptWindow::saveButton, GScriptWindow::copyButton})
        EXPECT_FALSE(window->button(id)->isEnabled());

    waitForTheEnd(*window);
    EXPECT_EQ(shownLines(*window), (QStringList{"one", "to standard error", "no line end"}));
    // The second return code is the script's exit value 3.
    EXPECT_EQ(window->windowTitle(), "Script: Counting (test.orx) - ended (rc=0/3)");
    EXPECT_EQ(endsReported, 1);
    EXPECT_FALSE(window->button(GScriptWindow::stopButton)->isEnabled());
    for (const auto id : {GScriptWindow::closeButton, GScriptWindow::saveButton, GScriptWindow::copyButton})
        EXPECT_TRUE(window->button(id)->isEnabled());
    // Idle stays disabled after the end, unlike Close, Save and Copy.
    EXPECT_FALSE(window->button(GScriptWindow::idleButton)->isEnabled());
    EXPECT_TRUE(closeWindow(window));
}

TEST_F(ScriptWindowTest, WhenTheWindowGrowsTheListTakesTheSpaceAndTheButtonsKeepTheirWidth)
{
    auto window = open("say 'one'\n");
    waitForTheEnd(*window);
    // Larger than the default size, so there is extra space in both directions.
    window->resize(900, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    for (const auto id : {GScriptWindow::closeButton, GScriptWindow::stopButton, GScriptWindow::saveButton,
                          GScriptWindow::idleButton, GScriptWindow::copyButton}) {
        const QPushButton* pushButton = window->button(id);
        // Each button keeps its preferred width; the output list takes the added space.
        EXPECT_EQ(pushButton->width(), pushButton->sizeHint().width()) << id;
    }
    EXPECT_GT(window->outputList()->width(), 800);
    EXPECT_GT(window->outputList()->height(), 350);
    EXPECT_TRUE(closeWindow(window));
}

TEST_F(ScriptWindowTest, RefusesToCloseWithABeepUntilTheStoppedScriptHasEnded)
{
    auto window = open("say 'looping'\n"
                       "do forever; nop; end\n");
    ASSERT_TRUE(window->hasStarted());
    window->show();
    QTest::keyClick(window, Qt::Key_Escape);   // clicks Close, which is disabled while the script runs
    EXPECT_FALSE(closeWindow(window));
    // The refused close beeped exactly once, at 200 Hz for 200 ms.
    EXPECT_EQ(beeps, (std::vector<std::pair<unsigned long, unsigned long>>{{200, 200}}));
    ASSERT_FALSE(window.isNull());

    // Stop is clicked only after the first line shows, so the script is already inside its loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->outputList()->count() == 1; }, runTimeout));   // it loops
    window->button(GScriptWindow::stopButton)->click();
    // Stop is disabled at once, before the end arrives.
    EXPECT_FALSE(window->button(GScriptWindow::stopButton)->isEnabled());
    waitForTheEnd(*window);
    EXPECT_TRUE(window->windowTitle().endsWith("(rc=-4/0)"));   // the interpreter's "halted"
    EXPECT_EQ(shownLines(*window).front(), "looping");
    // The interpreter's halt message is the last listed line.
    EXPECT_TRUE(shownLines(*window).back().contains("Program interrupted"));

    window->setGeometry(120, 80, 500, 300);
    // The rectangle kept on close is the frame rectangle, including the window frame.
    const IRectangle kept = IWindowPlacement::frameRectangle(window);
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Closing stores the frame rectangle and the font in scriptWindowRect and scriptWindowFont.
    EXPECT_EQ(scriptWindowRect, kept);
    EXPECT_EQ(scriptWindowFont.faceName, "System VIO");

    // The next output window takes the kept rectangle.
    auto next = open("exit");
    // A new output window opens at the kept rectangle.
    EXPECT_EQ(IWindowPlacement::frameRectangle(next), kept);
    waitForTheEnd(*next);
    EXPECT_TRUE(closeWindow(next));
}

TEST_F(ScriptWindowTest, EveryLineScrollsWhollyIntoViewWhateverLinesFollowIt)
{
    // The longest line first, then short ones (the list once took every line's width from the last).
    const QString longest = QString(250, QChar('W'));
    auto window = open("say copies('W', 250); say copies('m', 120); say 'a'; say 'b'\n");
    waitForTheEnd(*window);
    window->resize(500, 300);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QListWidget& list = *window->outputList();
    ASSERT_EQ(list.count(), 4);
    // Lets pending layout events run, so that item sizes and the scroll range are up to date.
    QCoreApplication::sendPostedEvents();

    const QScrollBar* bar = list.horizontalScrollBar();
    const int textWidth = list.fontMetrics().horizontalAdvance(longest);
    // The scroll range plus the visible width must reach the end of the 250-character line.
    EXPECT_GE(bar->maximum() + list.viewport()->width(), textWidth) << "the end of the longest line is out of reach";
    for (int row = 0; row < list.count(); ++row)
        EXPECT_GE(list.visualItemRect(list.item(row)).width(), textWidth) << "line " << row + 1 << " is cut";
    // textToCopy separates lines with CR LF, and its first line is the whole 250-character line,
    // uncut.
    EXPECT_EQ(window->textToCopy().section("\r\n", 0, 0), longest);
    EXPECT_TRUE(closeWindow(window));
}

TEST_F(ScriptWindowTest, EnterPressesCloseOnceTheOutputHasEndedAndTheFocusedButtonOtherwise)
{
    auto window = open("say 'one'; say 'two'\n");
    waitForTheEnd(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));

    // Enter on a button presses that button.
    QGuiApplication::clipboard()->setText("before");
    QPushButton* copy = window->button(GScriptWindow::copyButton);
    copy->setFocus();
    // Return on the focused Copy button copies all lines, each ending in CR LF, and leaves the
    // window open.
    QTest::keyClick(copy, Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\r\ntwo\r\n");
    ASSERT_FALSE(window.isNull());

    // Anywhere else it presses the default button, Close.
    window->outputList()->setFocus();
    // Keypad Enter with the focus in the list presses Close, the default button, which deletes the
    // window without a beep because the script has ended.
    QTest::keyClick(window->outputList(), Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(beeps.empty());
}

TEST_F(ScriptWindowTest, SavesEveryLineWithCRLFAndCopiesAllOrTheSelectedLines)
{
    auto window = open("say 'alpha'; say ''; say 'gamma'; say 'delta'");
    waitForTheEnd(*window);
    ASSERT_EQ(window->outputList()->count(), 4);

    const auto saved = scripts / "saved.out";
    // saveOutputTo writes directly to a path without a dialog, and its result converts to true on
    // success.
    ASSERT_TRUE(window->saveOutputTo(saved));
    // Every line ends in CR LF, the empty line and the last line included.
    EXPECT_EQ(readWholeFile(saved), "alpha\r\n\r\ngamma\r\ndelta\r\n");

    QGuiApplication::clipboard()->setText("before");
    window->button(GScriptWindow::copyButton)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha\r\n\r\ngamma\r\ndelta\r\n");
    window->outputList()->item(3)->setSelected(true);
    window->outputList()->item(0)->setSelected(true);
    window->button(GScriptWindow::copyButton)->click();
    // With a selection, only the selected lines are copied, in list order whatever the order of
    // selection, each ending in LF alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha\ndelta\n");
    EXPECT_TRUE(closeWindow(window));
}

TEST_F(ScriptWindowTest, AnEmptyOutputSavesAnEmptyFileAndCopiesNothing)
{
    auto window = open("exit");
    waitForTheEnd(*window);
    QGuiApplication::clipboard()->setText("before");
    window->button(GScriptWindow::copyButton)->click();
    // With no lines, Copy leaves the clipboard unchanged.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    const auto saved = scripts / "empty.out";
    {
        // The answer goes to the file dialog that the Save button opens within this scope.
        DialogAnswer<QFileDialog> save([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Save script output");
            chooseFile(dialog, saved);
        });
        window->button(GScriptWindow::saveButton)->click();
    }
    EXPECT_TRUE(std::filesystem::exists(saved));
    // An empty output still creates the file, with no bytes in it.
    EXPECT_EQ(readWholeFile(saved), "");
    EXPECT_TRUE(closeWindow(window));
}

TEST_F(ScriptWindowTest, SaveWritesTheFileUnderTheNameTheUserTyped)
{
    auto window = open("say 'kept'");
    waitForTheEnd(*window);
    window->show();
    // With or without an extension, the file is written under exactly the typed name, and no .out
    // is added.
    for (const char* typed : {"report", "report.txt", "report.out"}) {
        SCOPED_TRACE(typed);
        {
            DialogAnswer<QFileDialog> save([&](QFileDialog& dialog) {
                auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(field, nullptr);
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                field->setFocus();
                // Types the full path into the dialog's own name field and confirms it with
                // Return.
                QTest::keyClicks(field, QString::fromStdString((scripts / typed).string()));
                QTest::keyClick(field, Qt::Key_Return);
            });
            QTest::mouseClick(window->button(GScriptWindow::saveButton), Qt::LeftButton);
            // Fails if no file dialog appeared for the click.
            ASSERT_TRUE(save.wasAnswered());
        }
        EXPECT_EQ(readWholeFile(scripts / typed), "kept\r\n");
        EXPECT_FALSE(std::filesystem::exists(scripts / (std::string(typed) + ".out")));
    }
    EXPECT_TRUE(closeWindow(window));
}

// The message names the file and the reason; a read-only file is refused as a read-only data file
// is, and keeps its bytes and its mode.
TEST_F(ScriptWindowTest, ASaveThatFailsSaysWhichFileAndWhy)
{
    auto window = open("say 'kept'");
    waitForTheEnd(*window);
    // The file's folder does not exist, so the save fails with ENOENT.
    const auto missing = scripts / "missing" / "folder.out";
    QString message;
    {
        DialogAnswer<QFileDialog> save([&](QFileDialog& dialog) { chooseFile(dialog, missing); });
        DialogAnswer<QMessageBox> failed([&](QMessageBox& box) {
            message = box.text();
            // Accepting the error box lets the click return.
            box.accept();
        });
        window->button(GScriptWindow::saveButton)->click();
    }
    EXPECT_EQ(message, "The script output could not be saved.\n" + QString::fromStdString(missing.string()) + "\n"
                           + QString::fromStdString(std::error_code(ENOENT, std::generic_category()).message()));

    const auto readOnly = scripts / "read-only.out";
    writeWholeFile(readOnly, "earlier output");
    // Read-only for everyone.
    std::filesystem::permissions(readOnly, std::filesystem::perms(0444));
    // The refusal is a result object that is false as a bool, with readOnly set and a message that
    // names the file.
    const auto refused = window->saveOutputTo(readOnly);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.readOnly);
    EXPECT_EQ(refused.message, "Nothing was saved, because this file is read-only: " + QString::fromStdString(readOnly.string()));
    // The earlier content and the mode stay as they were, and the list keeps its one line.
    EXPECT_EQ(readWholeFile(readOnly), "earlier output");
    EXPECT_EQ(std::filesystem::status(readOnly).permissions(), std::filesystem::perms(0444));
    EXPECT_EQ(window->outputList()->count(), 1);
    EXPECT_TRUE(closeWindow(window));
}

TEST_F(ScriptWindowTest, AScriptAsksForAFileInADialogOwnedByTheWindow)
{
    const auto chosen = scripts / "chosen.txt";
    writeWholeFile(chosen, "x");
    QWidget* dialogOwner = nullptr;
    // Set up before the window opens, because the script asks for a file as soon as it starts.
    DialogAnswer<QFileDialog> pick([&](QFileDialog& dialog) {
        dialogOwner = dialog.parentWidget();
        EXPECT_EQ(dialog.windowTitle(), "Pick one");
        chooseFile(dialog, chosen);
    });
    auto window = open("say getFilename('Pick one', '*.txt')");
    waitForTheEnd(*window);
    // The file dialog's parent is the output window.
    EXPECT_EQ(dialogOwner, window.data());
    // getFilename returns the chosen path, which the script prints as its only line.
    EXPECT_EQ(shownLines(*window), QStringList{QString::fromStdString(chosen.string())});
    EXPECT_TRUE(closeWindow(window));
}

TEST_F(ScriptWindowTest, GoingAwayWhileTheScriptWaitsForADialogEndsTheScript)
{
    auto window = open("file = getFilename('Pick one', '*.txt')\n"
                       "do forever; nop; end\n");
    ASSERT_TRUE(window->hasStarted());
    DialogAnswer<QFileDialog> goAway([&](QFileDialog&) {
        delete window.data();   // as when its owner is destroyed; the script halts, nothing waits for ever
    });
    // The QPointer turns null once the window is deleted; the timeout bounds a script that would
    // otherwise wait forever.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, runTimeout));
    EXPECT_TRUE(goAway.wasAnswered());
    // A window deleted before its script ended reports no end.
    EXPECT_EQ(endsReported, 0);
}

TEST_F(ScriptWindowTest, OnlyOneScriptRunsAtATime)
{
    auto first = open("do forever; nop; end");
    ASSERT_TRUE(first->hasStarted());
    GScriptWindow::Links links;
    links.database = &database;
    // A second window on the same file while the first script still loops.
    auto second = QPointer(new GScriptWindow(nullptr, scripts.path(), "test.orx", "Second", links));
    // It neither starts nor has a running output.
    EXPECT_FALSE(second->hasStarted());
    EXPECT_FALSE(second->isOutputRunning());
    // Deleted directly, since it was never shown or closed.
    delete second.data();

    // Stopping the loop lets the first window end and close.
    first->button(GScriptWindow::stopButton)->click();
    waitForTheEnd(*first);
    EXPECT_TRUE(closeWindow(first));
}
