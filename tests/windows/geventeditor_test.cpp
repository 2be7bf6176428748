/*
 * Tests the event editor against a small database of two events and two persons. The checks cover
 * which event it shows, when typed edits reach the database, how a dropped person joins an event,
 * and how the busy state locks the fields. EditorFixture builds the data, shows the editor and
 * registers a BatchRecorder only after setup, so only the batches a test causes are recorded.
 * Pending edits are written either when another event is shown or by autoCommit, which the tests
 * call directly as a tick of the commit timer. dropPerson and answerRole drive the role dialog
 * through DialogAnswer.
 */
#include "windows/geventeditor.h"

#include "controls/gdatefield.h"
#include "controls/gdragdropprovider.h"
#include "controls/geditfield.h"
#include "controls/ghintcontainer.h"
#include "controls/gpersondragitem.h"
#include "database/gevent.h"
#include "platform/gui/icommandevent.h"
#include "windows/gparticipantlist.h"
#include "windows/gpersoneditor.h"
#include "windows/groledialog.h"
#include "tests/support/dialoganswer.h"
#include "tests/windows/listwindowsfixture.h"

#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// Writes down the sources of the event batches that changed something.
struct BatchRecorder : GMankindObserver {
    // Each batch appends its source, so the vector's length counts batches and repeated entries
    // show several batches from one source.
    void eventsChanged(GMankindObserver* source) override { sources.push_back(source); }
    std::vector<GMankindObserver*> sources;
};

// Read-only entry fields are disabled ones: they take neither keys nor the focus.
struct EditorFixture : testing::Test {
    // Two events, the wedding current, with Anna Miller as bride; Tom Baker takes part in none.
    EditorFixture() : database(makeDatabase({{"Miller", "Anna"}, {"Baker", "Tom"}}))
    {
        wedding = database->addEvent("Wedding", GDate(1, 6, 1900), GDate(), "Berlin", "");
        funeral = database->addEvent("Funeral", GDate(0, 0, 1950), GDate(), "Bonn", "");
        anna = database->getPersons()[0];
        tom = database->getPersons()[1];
        wedding->addParticipant(anna, "bride");
        database->setCurrentEvent(wedding);
        // Zeroed after the setup's own additions so that a test counts only the modifications it
        // causes.
        databaseModified = 0;
        // Built after the wedding was made current, so it opens on the wedding.
        editor = std::make_unique<GEventEditor>(3, nullptr, *database, nullptr);
        editor->resize(500, 300);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        // Registered last, so no setup batch is recorded. The destructor's body removes it before
        // the members, the database among them, are destroyed.
        database->addObserver(&recorder);
    }
    ~EditorFixture() override { database->removeObserver(&recorder); }

    void typeTitle(const QString& text)
    {
        // Selecting everything first makes the keystrokes replace the whole title instead of
        // inserting at the cursor.
        editor->titleField()->selectAll();
        QTest::keyClicks(editor->titleField(), text);
    }

    // Drops a person on the participant list; `answer` runs while the role dialog shows, if it does.
    bool dropPerson(GPerson* person, const std::function<void(GRoleDialog&)>& answer)
    {
        // mayOpen lets the dialog stay shut; wasAnswered then tells the caller whether it showed,
        // which is how a drop that needs no role is recognised.
        DialogAnswer<GRoleDialog> role(answer, DialogAnswer<GRoleDialog>::Expect::mayOpen);
        const auto data = GPersonDragItem::create(*person);
        // All three actions are allowed and a copy is proposed.
        editor->drop(*data, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction, Qt::NoModifier);
        // Lets the work the drop set off run before the result is read.
        processEvents();
        return role.wasAnswered();
    }

    static void answerRole(GRoleDialog& dialog, const QString& role)
    {
        dialog.roleField()->selectAll();
        QTest::keyClicks(dialog.roleField(), role);
        dialog.okButton()->click();
    }

    std::unique_ptr<GMankind> database;
    GEvent* wedding = nullptr;
    GEvent* funeral = nullptr;
    GPerson* anna = nullptr;
    GPerson* tom = nullptr;
    std::unique_ptr<GEventEditor> editor;
    BatchRecorder recorder;
};

} // namespace

TEST_F(EditorFixture, ShowsTheCurrentEventAndCommitsATypedTitleBeforeShowingAnother)
{
    EXPECT_EQ(editor->titleField()->text(), "Wedding");
    EXPECT_EQ(editor->firstDateField()->date(), GDate(1, 6, 1900));
    EXPECT_EQ(editor->firstTextField()->text(), "Berlin");
    EXPECT_EQ(editor->participantList()->shownEvent(), wedding);

    typeTitle("Marriage");
    // Switching the current event makes the editor write the pending title into the wedding first,
    // in one batch it reports as its own, and only then load the funeral.
    database->setCurrentEvent(funeral);
    EXPECT_EQ(wedding->getTitle(), "Marriage");
    EXPECT_EQ(databaseModified, 1);
    EXPECT_EQ(recorder.sources, std::vector<GMankindObserver*>{editor.get()}) << "one batch, the editor's";
    EXPECT_EQ(editor->titleField()->text(), "Funeral");
    EXPECT_EQ(editor->shownEvent(), funeral);
}

TEST_F(EditorFixture, TheTimerWritesPendingEditsOnceRestedAndOnlyWhileShownAndUnlocked)
{
    typeTitle("Marriage");
    editor->disable();
    editor->autoCommit();
    EXPECT_EQ(wedding->getTitle(), "Wedding") << "locked";
    editor->enable();
    editor->hide();
    editor->autoCommit();
    EXPECT_EQ(wedding->getTitle(), "Wedding") << "hidden";
    editor->show();
    // Ticks while locked or hidden do nothing, not even noting the typed text. So after showing
    // again, the first tick only sees that the fields changed and waits. The second finds them at
    // rest and writes.
    editor->autoCommit();
    EXPECT_EQ(wedding->getTitle(), "Wedding") << "changed since the tick before: the typing may go on";
    editor->autoCommit();
    EXPECT_EQ(wedding->getTitle(), "Marriage");
    EXPECT_EQ(editor->shownEvent(), wedding);
    databaseModified = 0;
    // With nothing pending, a further tick neither modifies the database nor starts a batch,
    // leaving one batch in all.
    editor->autoCommit();
    EXPECT_EQ(databaseModified, 0) << "nothing more to write";
    EXPECT_EQ(recorder.sources.size(), 1u);
}

// An editor that stands open untouched has no timer going: the user's typing starts it, and it
// stops once the edit is written.
TEST_F(EditorFixture, TheTimerRunsOnlyFromTheUsersInputUntilTheEditIsWritten)
{
    EXPECT_FALSE(editor->isCommitTimerActive()) << "at rest";
    QTest::mouseClick(editor->titleField(), Qt::LeftButton);
    EXPECT_TRUE(editor->isCommitTimerActive()) << "a click into a field";
    // The timer stops by itself once a tick finds nothing to write; qWaitFor polls for up to ten
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isCommitTimerActive(); }, 10000)) << "nothing to write";
    EXPECT_EQ(recorder.sources.size(), 0u);

    typeTitle("Marriage");
    EXPECT_TRUE(editor->isCommitTimerActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return wedding->getTitle() == "Marriage"; }, 10000));
    // Writing the edit also stops the timer, after exactly one batch.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isCommitTimerActive(); }, 10000)) << "written";
    EXPECT_EQ(recorder.sources.size(), 1u);
}

TEST_F(EditorFixture, ABatchOfAnotherViewOnTheShownEventDropsThePendingEdits)
{
    typeTitle("Marriage");
    database->beginChange();
    wedding->setSecondText("civil");
    // A batch from another view (null source) that touches the shown event reloads every field
    // from the event. This discards the typed title, so the next tick has nothing left to write.
    database->endChange(nullptr);
    EXPECT_EQ(editor->titleField()->text(), "Wedding");
    EXPECT_EQ(editor->secondTextField()->text(), "civil");
    editor->autoCommit();
    EXPECT_EQ(wedding->getTitle(), "Wedding");
}

TEST_F(EditorFixture, ADroppedPersonJoinsWithTheRoleAskedUnlessCancelledOrAlreadyThere)
{
    // Anna already takes part, so no dialog opens, the reject answer never runs and false comes
    // back.
    EXPECT_FALSE(dropPerson(anna, [](GRoleDialog& dialog) { dialog.reject(); })) << "no dialog for a participant";
    // Cancelling the role dialog adds nobody.
    EXPECT_TRUE(dropPerson(tom, [](GRoleDialog& dialog) { dialog.cancelButton()->click(); }));
    EXPECT_EQ(wedding->participantCount(), 1);

    // Tom joins as groom with one modification, and the list selects the new row.
    EXPECT_TRUE(dropPerson(tom, [](GRoleDialog& dialog) { answerRole(dialog, "groom"); }));
    ASSERT_EQ(wedding->participantCount(), 2);
    EXPECT_EQ(wedding->roleOf(tom), "groom");
    EXPECT_EQ(databaseModified, 1);
    EXPECT_EQ(editor->participantList()->selectedRow(), 1);
}

TEST_F(EditorFixture, EnteringTheBusyStateDismissesTheRoleDialogAndAddsNobody)
{
    EXPECT_TRUE(dropPerson(tom, [this](GRoleDialog& dialog) {
        QTest::keyClicks(dialog.roleField(), "groom");
        // Entering the busy state while the role dialog is open closes it, and the role typed so
        // far is not used.
        editor->disable();
    }));
    EXPECT_EQ(wedding->participantCount(), 1);
    EXPECT_FALSE(editor->titleField()->isEnabled());
    EXPECT_TRUE(editor->participantList()->isDisabled());
    editor->enable();
    EXPECT_TRUE(editor->titleField()->isEnabled());
    EXPECT_FALSE(editor->participantList()->isDisabled());
}

TEST_F(EditorFixture, FieldsStayReadOnlyWhileLockedWhenAnotherEventIsShown)
{
    editor->disable();
    // Loading another event while locked must not re-enable the fields it fills.
    database->setCurrentEvent(funeral);
    EXPECT_EQ(editor->titleField()->text(), "Funeral");
    EXPECT_FALSE(editor->titleField()->isEnabled());
    EXPECT_TRUE(editor->firstDateField()->isReadOnly());
    EXPECT_TRUE(editor->participantList()->isDisabled());
    editor->enable();
    EXPECT_TRUE(editor->titleField()->isEnabled());
    EXPECT_FALSE(editor->secondDateField()->isReadOnly());
}

TEST_F(EditorFixture, DeletingTheLastEventLeavesEverythingEmptyAndReadOnly)
{
    // Deleting the current wedding makes the funeral current and shown.
    database->deleteCurrentEvent();
    EXPECT_EQ(editor->titleField()->text(), "Funeral");
    // The second deletion leaves no event: the editor shows null, and every field is cleared and
    // read-only.
    database->deleteCurrentEvent();
    EXPECT_EQ(editor->shownEvent(), nullptr);
    for (GEditField* field : {editor->titleField(), editor->firstTextField(), editor->secondTextField()}) {
        EXPECT_EQ(field->text(), "");
        EXPECT_FALSE(field->isEnabled()) << "read-only";
    }
    EXPECT_FALSE(editor->firstDateField()->date().isSet());
    EXPECT_TRUE(editor->secondDateField()->isReadOnly());
    EXPECT_TRUE(editor->participantList()->isDisabled());
    EXPECT_EQ(editor->participantList()->shownEvent(), nullptr);
    EXPECT_FALSE(editor->hintPage()->isEnabled());
}

TEST_F(EditorFixture, TheParticipantMenuRemovesEditsTheRoleAndMakesThePersonCurrent)
{
    wedding->addParticipant(tom, "groom");
    // Showing the funeral and then the wedding again reloads the wedding as it now stands, Tom
    // included.
    editor->showEvent(funeral);
    editor->showEvent(wedding);
    GParticipantList* list = editor->participantList();
    // The command acts on the selected participant, Anna here.
    sendCommand(list, GEventEditor::makeCurrentCommand);
    EXPECT_EQ(database->getCurrentPerson(), anna);

    {
        DialogAnswer<GRoleDialog> role([](GRoleDialog& dialog) {
            EXPECT_EQ(dialog.roleField()->text(), "bride");
            answerRole(dialog, "wife");
        });
        // The inner block ends the DialogAnswer before the role is checked.
        EXPECT_TRUE(sendCommand(list, GEventEditor::editRoleCommand));
    }
    EXPECT_EQ(wedding->roleAt(1), "wife");

    // Removing Anna moves Tom to position 1.
    EXPECT_TRUE(sendCommand(list, GEventEditor::removeCommand));
    ASSERT_EQ(wedding->participantCount(), 1);
    EXPECT_EQ(wedding->participantAt(1), tom);
    // Two batches, the role edit and the removal; making a person current adds none.
    EXPECT_EQ(recorder.sources, (std::vector<GMankindObserver*>{editor.get(), editor.get()}));
}

// The event window changes a person while the person editor holds edits not yet written (its
// timer writes them every two seconds): they go in first instead of being shown over.
TEST_F(EditorFixture, ThePersonEditorsPendingEditsGoInBeforeTheEventWindowChangesThePerson)
{
    GPersonEditor personEditor(1, nullptr, nullptr, *database, GPersonEditor::Options{});
    personEditor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&personEditor));
    ASSERT_EQ(personEditor.shownPerson(), anna);
    const auto typeName = [&](const QString& name) {
        personEditor.nameField()->selectAll();
        QTest::keyClicks(personEditor.nameField(), name);
    };
    editor->showEvent(funeral);
    editor->showEvent(wedding);

    // Each of the three changes below touches Anna: her removal, her return by a drop, and the
    // deletion of the event. Each must first write the name just typed in the person editor, so
    // the name last typed survives and stays shown.
    typeName("Mueller");
    EXPECT_TRUE(sendCommand(editor->participantList(), GEventEditor::removeCommand));
    EXPECT_EQ(wedding->participantCount(), 0);
    typeName("Schulz");
    EXPECT_TRUE(dropPerson(anna, [](GRoleDialog& dialog) { answerRole(dialog, "bride"); }));
    EXPECT_EQ(anna->getName(), "Schulz");
    typeName("Weber");
    database->deleteCurrentEvent();
    EXPECT_EQ(anna->getName(), "Weber");
    EXPECT_EQ(personEditor.nameField()->text(), "Weber");
}

TEST_F(EditorFixture, ALoadOnAWorkerThreadShowsTheNewCurrentEventThroughTheGuiThread)
{
    const QtWarnings warnings;
    std::stringstream file;
    {
        auto other = makeDatabase({{"Weiss", "Erna"}});
        other->addEvent("Census", GDate(0, 0, 1880), GDate(), "Kiel", "");
        // The stream starts with the magic that checkMagic consumes before readFile reads the
        // rest, as a saved file would.
        file << GMankind::magic;
        ASSERT_TRUE(other->writeFile(file));
    }
    // The editor is locked throughout, as during a real load.
    editor->disable();                               // the busy state, as during a load
    std::atomic<bool> done = false;
    bool loaded = false;
    std::thread worker([&] {
        // readFile runs on the worker, so its notifications must reach the editor by way of the
        // GUI thread.
        loaded = GMankind::checkMagic(file) && database->readFile(file);
        done = true;
    });
    // The GUI thread keeps handling events while the worker runs, so notifications it queues are
    // delivered.
    while (!done)
        QApplication::processEvents();
    worker.join();
    // After join, one more pass delivers whatever the worker queued last.
    processEvents();
    ASSERT_TRUE(loaded);
    ASSERT_NE(database->getCurrentEvent(), nullptr);
    EXPECT_EQ(editor->shownEvent(), database->getCurrentEvent());
    EXPECT_EQ(editor->titleField()->text(), "Census");
    // Showing the loaded event keeps the fields locked until enable is called.
    EXPECT_FALSE(editor->titleField()->isEnabled());
    editor->enable();
    EXPECT_TRUE(editor->titleField()->isEnabled());
    // QtWarnings collects the warnings Qt reported during the test; none are expected.
    EXPECT_EQ(warnings.all(), std::vector<std::string>{});
}
