/*
 * Tests the hooks that bring scripting into the main window. The scripts menu is rebuilt from the
 * manager each time it opens. A menu entry or the run dialog runs under the busy state, and a
 * modified database is saved before the run dialog. The IMPPRES option decides whether an import
 * asks about what it left behind, and the menu list is kept in the profile. The fixture registers
 * the scripts against its database before building the main window. Teardown runs the other way
 * round: running output windows are stopped and deleted, then the window, then the scripts and the
 * settings registrations.
 */
#include "shell/scripthooks.h"

#include "database/gperson.h"
#include "platform/currentfilename.h"
#include "platform/gui/imenubar.h"
#include "platform/gui/imenuitems.h"
#include "platform/iprofile.h"
#include "scripting/gscriptdialog.h"
#include "scripting/gscriptwindow.h"
#include "shell/commandids.h"
#include "shell/gmainwindow.h"
#include "shell/gshellextensions.h"
#include "shell/mainsettings.h"
#include "shell/settingsmodules.h"
#include "tests/scripting/engine/twocouplesimport.h"
#include "tests/scripting/scriptwindowtestsupport.h"
#include "tests/shell/scriptedmessenger.h"
#include "tree/layout/gtreesettings.h"

#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two unconnected couples staged, then one importDone: the import leaves the second couple behind
// and asks whether to keep it (unless IMPPRES says so without asking).
const std::string importTwoCouples = "/* <><><English:Two couples:English> */\n" + twoCouplesImport;

// The main window of the program with scripting linked in, a script folder of its own (its
// manager is the one the hooks reach) and message boxes of the shell answered from a queue.
class ScriptHooksTest : public ::testing::Test, public ScriptFolderFixture {
protected:
    ScriptHooksTest()
    {
        resetMainSettings();
        // No current file name, so no test starts with a file the save-first step could write.
        setCurrentFileName("");
        // The scripts are registered before the main window is built.
        registerScripts(database);
        window = std::make_unique<GMainWindow>(database);
    }
    ~ScriptHooksTest() override
    {
        // Any output window still running is stopped with its own stop button and waited for
        // before it is deleted, so no script outlives the window and database it works on.
        for (GScriptWindow* output : outputWindows())
            finish(output);
        window.reset();
        forgetScripts();
        clearSettingsRegistrations();
        GTreeSettings::restoreDefaults();
        resetMainSettings();
        setCurrentFileName("");
    }

    QMenu* scriptsMenu() const { return window->menus()->submenu(command::scriptsMenu); }
    // What the user sees when the menu opens: it is filled afresh each time.
    QStringList openScriptsMenu() const
    {
        // Emitting aboutToShow triggers the refill without showing the menu. Only actions whose
        // ids fall in command::scriptEntry are collected, so the menu's fixed items are left out.
        emit scriptsMenu()->aboutToShow();
        QStringList items;
        for (const QAction* action : scriptsMenu()->actions())
            if (command::scriptEntry.contains(menuItemId(action)))
                items << action->text();
        return items;
    }
    QList<GScriptWindow*> outputWindows() const
    {
        return window->findChildren<GScriptWindow*>(Qt::FindDirectChildrenOnly);
    }
    static bool waitForEnd(GScriptWindow* output)
    {
        // Processes events for up to 20 seconds and returns false if the output is still running
        // then.
        return QTest::qWaitFor([output] { return !output->isOutputRunning(); }, 20000);
    }
    // Taken as a QPointer, so a window that is already gone yields a null data(), and deleting
    // null does nothing.
    static void finish(QPointer<GScriptWindow> output)
    {
        if (output && output->isOutputRunning()) {
            output->button(GScriptWindow::stopButton)->click();
            waitForEnd(output);
        }
        delete output.data();
    }

    ScriptedMessenger messenger;
    std::unique_ptr<GMainWindow> window;
};

} // namespace

TEST_F(ScriptHooksTest, TheScriptsMenuListsItsEntriesAfreshAndRunsTheChosenOneWhileTheProgramIsBusy)
{
    writeScript("hello.orx", "say 'hello'; say 'world'");
    writeScript("second.orx", "exit 0");
    manager.add("hello.orx", "Greeting & more");
    // Labels are numbered from &0, and the & in the title is doubled so it shows as a literal
    // ampersand.
    EXPECT_EQ(openScriptsMenu(), QStringList({"&0 Greeting && more"}));
    manager.add("second.orx", "Second");
    EXPECT_EQ(openScriptsMenu(), QStringList({"&0 Greeting && more", "&1 Second"}));

    // idFor(1) picks the first entry, labelled &0; its window title names "Greeting & more
    // (hello.orx)".
    findMenuItem(scriptsMenu(), command::scriptEntry.idFor(1))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputWindows().isEmpty(); }, 5000));
    GScriptWindow* output = outputWindows().front();
    EXPECT_TRUE(output->isVisible());
    EXPECT_TRUE(output->windowTitle().contains("Greeting & more (hello.orx)"));
    // Either the program is still busy or the short script has already ended before this check.
    EXPECT_TRUE(window->isBusy() || !output->isOutputRunning());
    ASSERT_TRUE(waitForEnd(output));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 5000)) << "the end of the output ends the busy state";
    // Each of the two say statements adds one line, so "world" is item 1.
    ASSERT_EQ(output->outputList()->count(), 2);
    EXPECT_EQ(output->outputList()->item(1)->text(), "world");
}

TEST_F(ScriptHooksTest, RunScriptShowsTheRunDialogAndItsCancelLeavesTheBusyState)
{
    writeScript("chosen.orx", "/* <><><English:Chosen:English> */ say 'chosen'");
    {
        // Runs once the modal dialog opens; the busy state must already be set by then.
        DialogAnswer<GScriptDialog> cancel([&](GScriptDialog& dialog) {
            EXPECT_TRUE(window->isBusy());
            dialog.button(GScriptDialog::cancelButton)->click();
        });
        window->handleCommand(command::runScriptDialog);
        EXPECT_TRUE(cancel.wasAnswered());
    }
    // Checked after the scope ends: the cancel both ended the busy state and opened no output
    // window.
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(outputWindows().isEmpty());

    {
        DialogAnswer<GScriptDialog> run([](GScriptDialog& dialog) { dialog.button(GScriptDialog::runButton)->click(); });
        window->handleCommand(command::runScriptDialog);
    }
    ASSERT_EQ(outputWindows().size(), 1);
    ASSERT_TRUE(waitForEnd(outputWindows().front()));
    EXPECT_EQ(outputWindows().front()->outputList()->item(0)->text(), "chosen");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 5000));
}

TEST_F(ScriptHooksTest, AModifiedDatabaseIsSavedFirstAndThenTheRunDialogOpens)
{
    writeScript("third.orx", "say 'third'");
    manager.add("third.orx", "Third");
    const std::string path = (scripts / "family.orf").string();
    setCurrentFileName(path);
    database.getCurrentPerson()->setName("Changed");
    // A modified database with a current file name makes the entry ask whether to save first.
    databaseModified = 1;

    // Cancel to the save question abandons both the save and the run.
    messenger.answers = {GMessenger::Answer::cancel};
    window->handleCommand(command::scriptEntry.idFor(1));
    EXPECT_FALSE(window->isBusy()) << "cancelled";
    EXPECT_TRUE(outputWindows().isEmpty());

    DialogAnswer<GScriptDialog> cancel([](GScriptDialog& dialog) { dialog.button(GScriptDialog::cancelButton)->click(); });
    // With yes the file is saved. The wait covers the save job and the run dialog that follows it,
    // which the DialogAnswer cancels.
    messenger.answers = {GMessenger::Answer::yes};
    window->handleCommand(command::scriptEntry.idFor(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel.wasAnswered() && !window->isBusy(); }, 20000));
    EXPECT_NE(readWholeFile(path).find("Changed"), std::string::npos);
    EXPECT_TRUE(outputWindows().isEmpty()) << "the replayed command is the run dialog, not the entry";
}

TEST_F(ScriptHooksTest, TheImpPresOptionDecidesWhetherTheImportAsksAboutWhatItLeftBehind)
{
    writeScript("import.orx", importTwoCouples);
    manager.add("import.orx", "Import");
    // With option 1 the import decides without asking, so the box may open or not (mayOpen). With
    // 0 it has to open (opens).
    for (const int option : {1, 0}) {
        SCOPED_TRACE(option);
        impPresOption = option;
        messenger.answers = {GMessenger::Answer::no};   // the first import left the database modified
        QString asked;
        DialogAnswer<QMessageBox> question(
            [&](QMessageBox& box) {
                asked = box.text();
                box.done(QMessageBox::No);
            },
            option ? ModalDialogAnswer::Expect::mayOpen : ModalDialogAnswer::Expect::opens);
        window->handleCommand(command::scriptEntry.idFor(1));
        ASSERT_EQ(outputWindows().size(), 1);
        QPointer<GScriptWindow> output = outputWindows().front();
        ASSERT_TRUE(waitForEnd(output));
        // Only the round with option 0 shows the question.
        EXPECT_EQ(question.wasAnswered(), option == 0);
        if (option == 0) {
            EXPECT_EQ(asked.toStdString(), loadText(2618));
        }
        // Two persons in both rounds: one couple is imported and the one left behind is not kept.
        EXPECT_EQ(database.personCount(), 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 5000));
        // The window is closed and its destruction awaited, so the next round again finds exactly
        // one output window.
        output->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return output.isNull(); }, 5000));
    }
}

TEST_F(ScriptHooksTest, TheMenuListIsKeptInTheProfileWithTitlesReadAgainFromTheHeaders)
{
    writeScript("a.orx", "/* <><><English:First script:English> */");
    writeScript("b.orx", "/* <><><English:Second script:English> */");
    manager.add("a.orx", "First script");
    manager.add("b.orx", "Second script");
    IProfile profile((scripts / "ORVAN.INI").string());
    // The savers write the manager's list into this profile.
    runSettingsSavers(profile);

    // A second manager on the same folder; the loaders fill it from the profile, as on the next
    // start.
    GScriptManager next(scripts.path());   // the manager of the next start
    runSettingsLoaders(profile);
    ASSERT_EQ(next.count(), 2u);
    // entry(2, true) gives the second entry's file name.
    EXPECT_EQ(next.entry(2, true), "b.orx");
    // The titles shown are read again from the scripts' headers, not only from the profile.
    EXPECT_EQ(openScriptsMenu(), QStringList({"&0 First script", "&1 Second script"}));
}
