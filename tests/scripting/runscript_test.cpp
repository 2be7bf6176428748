/*
 * Tests runScript, which runs a script from the manager's menu list by its entry number, or from
 * the run dialog for entry 0, and opens its output window as a direct child of the owner widget.
 * In the tests below, it returns true exactly when a window opened. The tests check the current
 * file and title it sets, the message for an unreadable file, a cancelled dialog, and the refusal
 * of a second run while a script still runs.
 */
#include "scripting/runscript.h"

#include "scripting/gscriptdialog.h"
#include "tests/scripting/scriptwindowtestsupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RunScriptTest : public ::testing::Test, public ScriptFolderFixture {
protected:
    // The links tie each output window to the fixture's database and count the ends it reports.
    RunScriptTest()
    {
        links.database = &database;
        links.outputEnded = [this] { ++endsReported; };
    }

    // The output window that the last run opened below owner.
    QPointer<GScriptWindow> openedWindow() const
    {
        // runScript puts its window directly under owner, and the last such child is taken as the
        // newest one.
        const auto windows = owner.findChildren<GScriptWindow*>(Qt::FindDirectChildrenOnly);
        return windows.isEmpty() ? nullptr : windows.back();
    }

    // Stops a script that is still running and waits for its end before deleting the window, so no
    // test leaves a script running.
    static void finish(QPointer<GScriptWindow> window)
    {
        ASSERT_FALSE(window.isNull());
        if (window->isOutputRunning()) {
            window->button(GScriptWindow::stopButton)->click();
            QSignalSpy finished(window.data(), &GScriptWindow::outputFinished);
            ASSERT_TRUE(finished.wait(20000));
        }
        delete window.data();
    }

    QWidget owner;
    GScriptWindow::Links links;
    int endsReported = 0;
};

}  // namespace

TEST_F(RunScriptTest, RunsAnEntryOfTheScriptsMenuList)
{
    writeScript("hello.orx", "say 'hello'");
    manager.add("hello.orx", "Greeting");
    // Entries count from 1; entry 2 does not exist, so nothing runs and no window opens.
    EXPECT_FALSE(runScript(manager, &owner, 2, links));   // no such entry
    EXPECT_TRUE(openedWindow().isNull());

    ASSERT_TRUE(runScript(manager, &owner, 1, links));
    // Running an entry makes its file and its menu title current.
    EXPECT_EQ(manager.currentFile(), "hello.orx");
    EXPECT_EQ(manager.currentTitle(), "Greeting");
    const auto window = openedWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    QSignalSpy finished(window.data(), &GScriptWindow::outputFinished);
    // Waits only while the output still runs; an output that has already ended emits nothing more.
    ASSERT_TRUE(window->isOutputRunning() ? finished.wait(20000) : true);
    EXPECT_EQ(window->outputList()->item(0)->text(), "hello");
    // The end was reported exactly once through the links.
    EXPECT_EQ(endsReported, 1);
    finish(window);
}

// The message names the file with its folder and gives the system's reason.
TEST_F(RunScriptTest, AnEntryWhoseFileIsGoneSaysWhereItWasLookedForAndWhy)
{
    // A folder with a script's name cannot be read as a file; the message gives EISDIR's text for
    // it and ENOENT's for the missing file.
    std::filesystem::create_directory(scripts / "folder.orx");
    manager.add("gone.orx", "");
    manager.add("folder.orx", "");
    for (const auto& [entry, name, reason] : {std::tuple{1u, "gone.orx", ENOENT}, {2u, "folder.orx", EISDIR}}) {
        SCOPED_TRACE(name);
        QString message;
        {
            DialogAnswer<QMessageBox> cannotRun([&](QMessageBox& box) {
                message = box.text();
                box.accept();
            });
            // Nothing runs, and the message box is accepted.
            EXPECT_FALSE(runScript(manager, &owner, entry, links));
        }
        const std::string expected = "This script file cannot be read.\n" + (scripts / name).string() + "\n" +
                                     std::error_code(reason, std::generic_category()).message();
        EXPECT_EQ(message.toStdString(), expected);
        EXPECT_TRUE(openedWindow().isNull());
    }
    // A failed run leaves both entries in the list.
    EXPECT_EQ(manager.count(), 2u);
}

TEST_F(RunScriptTest, StartsWhatTheRunDialogChoosesAndNothingWhenItIsCancelled)
{
    writeScript("chosen.orx", "/* <><><English:Chosen one:English> */ exit 0");
    {
        // A cancelled dialog runs nothing and returns false.
        DialogAnswer<GScriptDialog> cancel([](GScriptDialog& dialog) { dialog.button(GScriptDialog::cancelButton)->click(); });
        // Entry 0 opens the run dialog instead of running a list entry.
        EXPECT_FALSE(runScript(manager, &owner, 0, links));
        EXPECT_TRUE(openedWindow().isNull());
    }
    {
        DialogAnswer<GScriptDialog> run([](GScriptDialog& dialog) { dialog.button(GScriptDialog::runButton)->click(); });
        ASSERT_TRUE(runScript(manager, &owner, 0, links));
    }
    // The title comes from the script's header, since the script has no menu entry.
    EXPECT_EQ(manager.currentTitle(), "Chosen one");
    const auto window = openedWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->windowTitle().contains("Chosen one (chosen.orx)"));
    finish(window);
}

TEST_F(RunScriptTest, RunsAScriptNamedInCapitalsChosenInTheDialog)
{
    writeScript("a.orx", "say 'first'");
    writeScript("report.ORX", "/* <><><English:Old report:English> */ say 'from the old system'");
    {
        DialogAnswer<GScriptDialog> run([](GScriptDialog& dialog) {
            dialog.scriptList()->setFocus();
            // Down moves the selection from a.orx to report.ORX, the second script in name order.
            QTest::keyClick(dialog.scriptList(), Qt::Key_Down);
            QTest::mouseClick(dialog.button(GScriptDialog::runButton), Qt::LeftButton);
        });
        ASSERT_TRUE(runScript(manager, &owner, 0, links));
    }
    // The capitals of the extension are kept in the current file name.
    EXPECT_EQ(manager.currentFile(), "report.ORX");
    const auto window = openedWindow();
    ASSERT_FALSE(window.isNull());
    QSignalSpy finished(window.data(), &GScriptWindow::outputFinished);
    ASSERT_TRUE(window->isOutputRunning() ? finished.wait(20000) : true);
    ASSERT_EQ(window->outputList()->count(), 1);
    EXPECT_EQ(window->outputList()->item(0)->text(), "from the old system");
    EXPECT_TRUE(window->windowTitle().contains("Old report (report.ORX)"));
    finish(window);
}

TEST_F(RunScriptTest, AScriptThatCannotStartSaysSoAndOpensNoWindow)
{
    writeScript("loop.orx", "do forever; nop; end");
    manager.add("loop.orx", "Loop");
    // The first run leaves a looping script running.
    ASSERT_TRUE(runScript(manager, &owner, 1, links));
    const auto running = openedWindow();

    QString message;
    {
        DialogAnswer<QMessageBox> notStarted([&](QMessageBox& box) {
            message = box.text();
            box.accept();
        });
        EXPECT_FALSE(runScript(manager, &owner, 1, links));   // one script at a time
    }
    // The refusal is reported in a message box, and no second window is left under owner.
    EXPECT_TRUE(message.startsWith("The script could not be started"));
    EXPECT_EQ(owner.findChildren<GScriptWindow*>(Qt::FindDirectChildrenOnly).size(), 1);
    finish(running);
}
