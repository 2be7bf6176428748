/*
 * Tests GPersonEditor, a notebook of pages that edits the database's current person. The fixture
 * builds Anna, who is current, and Tom, plus a wedding that Anna joins as bride, a funeral with no
 * participants, and a "Nickname" user field. Edits reach the database through commit, which writes
 * only the changed controls in one change batch whose source is the editor. An input-started timer
 * calls autoCommit for the same purpose. disable and enable lock and unlock the controls. The
 * recorder is added only after the editor is shown, so every batch it holds comes from the test's
 * own actions.
 */
#include "windows/gpersoneditor.h"

#include "controls/gdatefield.h"
#include "controls/geditfield.h"
#include "controls/geventdragitem.h"
#include "controls/gfilelist.h"
#include "controls/gmemofield.h"
#include "controls/gtoolbutton.h"
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "platform/gui/icommandevent.h"
#include "platform/utf8.h"
#include "windows/geditoreventlist.h"
#include "windows/groledialog.h"
#include "windows/guservaluegrid.h"
#include "tests/support/dialoganswer.h"
#include "tests/windows/listwindowsfixture.h"
#include "tests/windows/personeditortestsupport.h"

#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// Anna (current, female) is married to Tom (sex not set); a wedding in which Anna is the bride and
// a funeral in which nobody takes part.
struct PersonEditorFixture : testing::Test {
    PersonEditorFixture()
        : database(makeDatabase({{"Miller", "Anna Maria", GDate(5, 6, 1870), GPerson::female}, {"Baker", "Tom"}}))
    {
        anna = database->getPersons()[0];
        tom = database->getPersons()[1];
        anna->setBirthPlace("Kiel");
        anna->setMemo("first line\r\nsecond line");
        anna->setMarriagePlace(1, "Bonn");
        wedding = database->addEvent("Wedding", GDate(1, 6, 1900), GDate(), "Berlin", "");
        funeral = database->addEvent("Funeral", GDate(0, 0, 1950), GDate(), "Bonn", "");
        wedding->addParticipant(anna, "bride");
        database->addUserField("Nickname", GUserField::textType);
        // Cleared after the data is built, so only the editor's writes would count.
        databaseModified = 0;
        editor = std::make_unique<GPersonEditor>(1, nullptr, nullptr, *database, GPersonEditor::Options{});
        editor->resize(600, 700);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        database->addObserver(&recorder);
    }
    ~PersonEditorFixture() override { database->removeObserver(&recorder); }

    // Selecting everything and deleting it before typing replaces the old text. Because the text
    // arrives as key input, the field counts as modified.
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Drops an event on the events page; `answer` runs while the role dialog shows, if it does.
    bool dropEvent(GEvent* event, const std::function<void(GRoleDialog&)>& answer)
    {
        // mayOpen lets the drop finish without a dialog. wasAnswered then reports whether the role
        // dialog appeared at all.
        DialogAnswer<GRoleDialog> role(answer, DialogAnswer<GRoleDialog>::Expect::mayOpen);
        const auto data = GEventDragItem::create(*event);
        // Offers copy, move and link and proposes copy, with no modifier keys held.
        editor->drop(*data, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction, Qt::NoModifier);
        processEvents();
        return role.wasAnswered();
    }

    static void answerRole(GRoleDialog& dialog, const QString& role)
    {
        // Selecting the role first makes the typed text replace any suggested role.
        dialog.roleField()->selectAll();
        QTest::keyClicks(dialog.roleField(), role);
        dialog.okButton()->click();
    }

    std::unique_ptr<GMankind> database;
    GPerson* anna = nullptr;
    GPerson* tom = nullptr;
    GEvent* wedding = nullptr;
    GEvent* funeral = nullptr;
    std::unique_ptr<GPersonEditor> editor;
    PersonBatchRecorder recorder;
};

TEST_F(PersonEditorFixture, ShowsTheCurrentPersonWithItsLastPartnership)
{
    EXPECT_EQ(editor->shownPerson(), anna);
    EXPECT_EQ(editor->nameField()->text(), "Miller");
    EXPECT_EQ(editor->firstNameField()->text(), "Anna Maria");
    EXPECT_EQ(editor->birthDateField()->date(), GDate(5, 6, 1870));
    EXPECT_EQ(editor->birthPlaceField()->text(), "Kiel");
    // The stored CRLF line ends show as plain line feeds in the memo field.
    EXPECT_EQ(editor->memoField()->toPlainText(), "first line\nsecond line");
    EXPECT_EQ(editor->sexButton()->text(), "3004");
    EXPECT_EQ(editor->selectedPartnership(), 1);
    // The partner button shows the selected partnership and the count, so "1/1" means the first of
    // one.
    EXPECT_EQ(editor->partnerButton()->text(), "1/1");
    EXPECT_EQ(editor->partnerButton()->toolTip().toStdString(), anna->getPartnerName(1));
    EXPECT_EQ(editor->marriagePlaceField()->text(), "Bonn");
    EXPECT_EQ(editor->userValueGrid()->shownPerson(), anna);
    EXPECT_EQ(editor->eventList()->shownPerson(), anna);
    EXPECT_EQ(editor->fileTabBitmap(), 3026ul);
    // Filling the fields on show must not mark them modified, or the next commit would write them
    // back.
    for (QLineEdit* field : {static_cast<QLineEdit*>(editor->nameField()), static_cast<QLineEdit*>(editor->marriagePlaceField())})
        EXPECT_FALSE(field->isModified());
    EXPECT_EQ(editor->count(), 5);
}

TEST_F(PersonEditorFixture, ACommitWritesOnlyTheChangedControlsInOneBatchOfItsOwn)
{
    type(editor->firstNameField(), "Anne");
    type(editor->marriagePlaceField(), "Hamburg");
    // Typing into the death date field here leaves a date with only the year 1930 set.
    QTest::keyClick(editor->deathDateField(), Qt::Key_Right);
    QTest::keyClick(editor->deathDateField(), Qt::Key_Right);
    QTest::keyClicks(editor->deathDateField(), "1930");
    // This change bypasses any batch, so the editor still shows an empty occupation. Since that
    // field is unchanged, the commit must not overwrite the script's value.
    anna->setOccupation("set meanwhile by a script");     // no batch: the field still shows ""
    editor->commit();
    EXPECT_EQ(anna->getFirstName(), "Anne");
    EXPECT_EQ(anna->getDeathDate(), GDate(0, 0, 1930));
    EXPECT_EQ(anna->getMarriagePlace(1), "Hamburg");
    EXPECT_EQ(anna->getOccupation(), "set meanwhile by a script");
    EXPECT_EQ(anna->getMemo(), "first line\r\nsecond line");   // not edited: its line ends stay
    EXPECT_EQ(recorder.sources, std::vector<GMankindObserver*>{editor.get()});
    // The editor's own batch does not reload the person, so the field keeps what was typed.
    EXPECT_EQ(editor->firstNameField()->text(), "Anne");   // its own batch shows nothing anew
    // Nothing changed since: no batch at all.
    editor->commit();
    EXPECT_EQ(recorder.sources.size(), 1u);
}

TEST_F(PersonEditorFixture, TheMemoIsStoredCutTo4096CharactersAtACharacterBoundary)
{
    // 5000 copies of a two-byte character are 10000 bytes. Marking the document modified makes the
    // commit treat the memo as edited.
    editor->memoField()->setPlainText(QString(5000, QChar(0x00E4)));   // a two-byte character
    editor->memoField()->document()->setModified(true);
    editor->commit();
    // 4096 characters of two bytes each make 8192 bytes, and valid UTF-8 shows the cut falls
    // between characters.
    EXPECT_EQ(utf8Length(anna->getMemo()), 4096u);
    EXPECT_TRUE(isValidUtf8(anna->getMemo()));
}

// An editor that stands open untouched has no timer going: the user's typing starts it, and it
// stops once the edit is written.
TEST_F(PersonEditorFixture, TheTimerRunsOnlyFromTheUsersInputUntilTheEditIsWritten)
{
    EXPECT_FALSE(editor->isCommitTimerActive()) << "at rest";
    QTest::keyClicks(editor->memoField(), "x");
    EXPECT_TRUE(editor->isCommitTimerActive());
    // The wait is for the timer alone, since nothing here calls commit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anna->getMemo().empty() && anna->getMemo().front() == 'x'; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isCommitTimerActive(); }, 10000)) << "written";
    EXPECT_EQ(recorder.sources.size(), 1u);
}

TEST_F(PersonEditorFixture, TheTimerWritesAnEditOnceAndNotWhileLockedOrHidden)
{
    QTest::keyClicks(editor->memoField(), "x");
    // While disabled, autoCommit writes nothing, and the same holds while hidden.
    editor->disable();
    editor->autoCommit();
    EXPECT_TRUE(recorder.sources.empty());
    editor->enable();
    editor->hide();
    editor->autoCommit();
    EXPECT_TRUE(recorder.sources.empty());
    editor->show();
    editor->autoCommit();
    // The second call finds nothing left unwritten, so exactly one batch results.
    editor->autoCommit();
    EXPECT_EQ(recorder.sources.size(), 1u);
    EXPECT_EQ(anna->getMemo().front(), 'x');
}

TEST_F(PersonEditorFixture, APersonWithoutPartnershipsHasALockedPartnershipBlockUntilAPartnerComes)
{
    // A person without partnerships shows "-/-". The button and the marriage controls stay locked
    // until addPartner reaches the editor as a database change.
    auto single = makeDatabase({{"Single", "Sue"}});
    GPersonEditor alone(1, nullptr, nullptr, *single, GPersonEditor::Options{});
    EXPECT_EQ(alone.partnerButton()->text(), "-/-");
    EXPECT_TRUE(alone.partnerButton()->isDisabled());
    EXPECT_TRUE(alone.partnerButton()->toolTip().isEmpty());
    EXPECT_TRUE(alone.marriageDateField()->isReadOnly());
    EXPECT_FALSE(alone.marriagePlaceField()->isEnabled());
    ASSERT_TRUE(single->addPartner());
    EXPECT_EQ(alone.partnerButton()->text(), "1/1");
    EXPECT_FALSE(alone.partnerButton()->isDisabled());
    EXPECT_FALSE(alone.marriageDateField()->isReadOnly());
    ASSERT_TRUE(single->addPartner());
    EXPECT_EQ(alone.partnerButton()->text(), "2/2");
    mankind = database.get();
}

TEST_F(PersonEditorFixture, ThePartnerButtonGoesRoundThePartnershipsAndCommitsFirst)
{
    // After two more partnerships the button shows "3/3", so the newest partnership is selected.
    ASSERT_TRUE(database->addPartner());
    ASSERT_TRUE(database->addPartner());
    ASSERT_EQ(editor->partnerButton()->text(), "3/3");
    type(editor->marriagePlaceField(), "Paris");
    // Pressing the partner button commits the typed place into partnership 3 before it moves on.
    // It wraps from the last partnership to the first and shows that partnership's place.
    ASSERT_TRUE(sendCommand(editor->partnerButton(), GPersonEditor::partnerCommand));
    EXPECT_EQ(anna->getMarriagePlace(3), "Paris");
    EXPECT_EQ(editor->selectedPartnership(), 1);
    EXPECT_EQ(editor->partnerButton()->text(), "1/3");
    EXPECT_EQ(editor->marriagePlaceField()->text(), "Bonn");
    sendCommand(editor->partnerButton(), GPersonEditor::partnerCommand);
    EXPECT_EQ(editor->partnerButton()->text(), "2/3");
}

TEST_F(PersonEditorFixture, TheSexButtonCyclesAndEveryChangeIsWritten)
{
    // Tom's sex is not set. From there, one press gives male, and three presses come back to not
    // set.
    database->setCurrentPerson(tom);
    EXPECT_EQ(editor->sexButton()->text(), "3005");
    const std::vector<std::string> expected = {"3003", "3004", "3005"};
    for (const std::string& bitmap : expected) {
        sendCommand(editor->sexButton(), GPersonEditor::sexCommand);
        EXPECT_EQ(editor->sexButton()->text().toStdString(), bitmap);
    }
    EXPECT_EQ(tom->getSex(), GPerson::sexUnknown);
    editor->commit();
    // Even though the sex ends where it started, the commit still writes it in a batch.
    EXPECT_EQ(recorder.sources, std::vector<GMankindObserver*>{editor.get()});   // Sex 0 written again
    sendCommand(editor->sexButton(), GPersonEditor::sexCommand);
    editor->commit();
    EXPECT_EQ(tom->getSex(), GPerson::male);
}

TEST_F(PersonEditorFixture, AUserFieldCommitKeepsTheNameTypedBeforeIt)
{
    type(editor->nameField(), "Mueller");
    GUserValueGrid* grid = editor->userValueGrid();
    editor->setCurrentWidget(grid);
    // Clicks at an x past columnWidth(1), on row 1, which opens the Nickname cell's editor.
    clickRow(*grid, 1, grid->columnWidth(1) + 20);
    auto* nickname = dynamic_cast<GEditField*>(grid->cellEditor());
    ASSERT_NE(nickname, nullptr);
    type(nickname, "Annie");
    grid->commitEdit();
    EXPECT_EQ(anna->getUserValue(1)->getText(), "Annie");
    EXPECT_EQ(anna->getName(), "Mueller");
    EXPECT_EQ(editor->nameField()->text(), "Mueller");
    // The editor's batch comes before the grid's. The name typed on page 1 is written first, so
    // the user field commit does not lose it.
    EXPECT_EQ(recorder.sources, (std::vector<GMankindObserver*>{editor.get(), grid}));
}

TEST_F(PersonEditorFixture, AnotherViewsBatchKeepsWhatWasTypedAndShowsThePersonAnew)
{
    type(editor->nameField(), "typed a moment ago");
    // This writes the editor's typed name into the person, so the foreign batch can refresh the
    // page without losing it.
    database->commitPendingEdits();      // what a view does before a batch of its own
    database->beginChange();
    anna->setOccupation("Baker");
    // Ending the batch under another source makes the editor show the person anew, including the
    // changed occupation.
    database->endChange(&recorder);
    EXPECT_EQ(editor->occupationField()->text(), "Baker");
    EXPECT_EQ(editor->nameField()->text(), "typed a moment ago");
    EXPECT_EQ(anna->getName(), "typed a moment ago");
}

TEST_F(PersonEditorFixture, ADroppedEventIsJoinedWithTheRoleAskedFor)
{
    // Anna already takes part in the wedding, so no role dialog opens and nothing changes.
    EXPECT_FALSE(dropEvent(wedding, [](GRoleDialog&) {}));   // takes part already: no dialog
    // Cancelling the dialog joins nothing. The role answered next joins Anna in one batch and
    // selects row 1 of the event list.
    EXPECT_TRUE(dropEvent(funeral, [](GRoleDialog& dialog) { dialog.cancelButton()->click(); }));
    EXPECT_EQ(funeral->participantCount(), 0);
    EXPECT_TRUE(dropEvent(funeral, [](GRoleDialog& dialog) { answerRole(dialog, "mourner"); }));
    EXPECT_EQ(funeral->roleOf(anna), "mourner");
    EXPECT_EQ(editor->eventList()->selectedRow(), 1);
    EXPECT_EQ(recorder.sources, std::vector<GMankindObserver*>{editor.get()});
}

TEST_F(PersonEditorFixture, LockingDismissesTheRoleDialogAndNothingIsJoined)
{
    // Disabling the editor while the role dialog is open closes the dialog, leaving the funeral
    // without participants.
    EXPECT_TRUE(dropEvent(funeral, [this](GRoleDialog&) { editor->disable(); }));
    EXPECT_EQ(funeral->participantCount(), 0);
    EXPECT_EQ(editor->roleDialog(), nullptr);
    EXPECT_FALSE(editor->nameField()->isEnabled());
    EXPECT_TRUE(editor->sexButton()->isDisabled());
    EXPECT_TRUE(editor->eventList()->isDisabled());
    EXPECT_TRUE(editor->userValueGrid()->isDisabled());
    editor->enable();
    EXPECT_TRUE(editor->nameField()->isEnabled());
    EXPECT_FALSE(editor->partnerButton()->isDisabled());
}

TEST_F(PersonEditorFixture, TheEventsMenuMakesCurrentEditsTheRoleAndLeaves)
{
    funeral->addParticipant(anna, "mourner");
    editor->eventList()->showPerson(anna);
    processEvents();
    clickRow(*editor->eventList(), 2);
    ASSERT_EQ(editor->eventList()->selectedEvent(), funeral);
    // The list selects the funeral, and the command makes it current. The editor still reports the
    // command as unhandled, so it goes on to the parent.
    EXPECT_FALSE(sendCommand(editor.get(), GPersonEditor::makeEventCurrentCommand));   // passed on
    EXPECT_EQ(database->getCurrentEvent(), funeral);

    {
        // The dialog answer runs while editRoleCommand shows the dialog. Leaving the scope ends
        // the expectation before the role is checked.
        DialogAnswer<GRoleDialog> role([](GRoleDialog& dialog) { answerRole(dialog, "widow"); });
        sendCommand(editor.get(), GPersonEditor::editRoleCommand);
    }
    EXPECT_EQ(funeral->roleOf(anna), "widow");
    EXPECT_EQ(editor->eventList()->selectedRow(), 1);      // the list is shown again

    clickRow(*editor->eventList(), 2);
    // Leaving the selected funeral removes Anna from it, so only the wedding remains hers.
    sendCommand(editor.get(), GPersonEditor::leaveEventCommand);
    EXPECT_EQ(funeral->participantCount(), 0);
    EXPECT_EQ(anna->eventCount(), 1);
}

TEST_F(PersonEditorFixture, TheFilesTabShowsWhetherThePersonHasFiles)
{
    anna->addFile("letters/1901.txt");
    editor->showPerson();
    // The file tab's bitmap differs depending on whether the shown person has files, and it
    // changes back when Tom, who has none, becomes current.
    EXPECT_EQ(editor->fileTabBitmap(), 3027ul);
    EXPECT_EQ(editor->fileList()->fileCount(), 1);
    EXPECT_EQ(editor->fileList()->fileName(1), "letters/1901.txt");
    database->setCurrentPerson(tom);
    EXPECT_EQ(editor->fileTabBitmap(), 3026ul);
    EXPECT_EQ(editor->fileList()->fileCount(), 0);
}

TEST_F(PersonEditorFixture, DeletingTheShownPersonWritesItsEditsFirstThenShowsTheCurrentPerson)
{
    database->setCurrentPerson(tom);
    type(editor->nameField(), "Baker-Miller");
    std::string nameAtDeletion;
    // Captures Tom's name at the moment the deletion notifies observers. This shows the editor
    // wrote the typed name before the person went away.
    struct Watcher : GMankindObserver {
        std::function<void()> onCleared;
        void personsCleared() override { onCleared(); }
    } watcher;
    watcher.onCleared = [&] { nameAtDeletion = tom ? tom->getName() : ""; };
    database->addObserver(&watcher);
    ASSERT_TRUE(database->deletePerson());
    database->removeObserver(&watcher);
    EXPECT_EQ(nameAtDeletion, "Baker-Miller");
    EXPECT_EQ(editor->shownPerson(), database->getCurrentPerson());
    EXPECT_EQ(editor->nameField()->text().toStdString(), database->getCurrentPerson()->getName());
}

TEST_F(PersonEditorFixture, ALoadOnAWorkerThreadShowsTheNewCurrentPersonThroughTheGuiThread)
{
    // The message handler is a plain function pointer, so the lambda can capture nothing. The list
    // of non-debug, non-info messages therefore has to be static.
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings.push_back(text.toStdString());
    });
    // A second database, with a user value and an event of its own, is written into memory and
    // then freed before the load begins.
    std::stringstream file;
    {
        auto other = makeDatabase({{"Weiss", "Erna"}, {"Schulz", "Otto"}});
        other->addUserField("Nickname", GUserField::textType);
        other->getCurrentPerson()->setUserValue(GUserValue::text("Erni"), 1);
        other->addEvent("Census", GDate(0, 0, 1880), GDate(), "Kiel", "")->addParticipant(other->getCurrentPerson(), "counted");
        file << GMankind::magic;
        ASSERT_TRUE(other->writeFile(file));
    }
    mankind = database.get();
    // The editor is disabled during the load and must stay disabled after showing the loaded
    // person, until enable is called.
    editor->disable();                               // the busy state, as during a load
    std::atomic<bool> done = false;
    bool loaded = false;
    std::thread worker([&] {
        loaded = GMankind::checkMagic(file) && database->readFile(file);
        done = true;
    });
    // While the worker loads, the GUI thread keeps handling events and painting the event list and
    // grid. The person shown afterwards must have arrived through the GUI thread, and no warning
    // may have been logged.
    while (!done) {
        QApplication::processEvents();
        editor->eventList()->grab();                 // painting meanwhile reads under the locks
        editor->userValueGrid()->grab();
    }
    worker.join();
    processEvents();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(loaded);
    GPerson* erna = database->getCurrentPerson();
    EXPECT_EQ(editor->shownPerson(), erna);
    EXPECT_EQ(editor->nameField()->text(), "Weiss");
    EXPECT_EQ(editor->userValueGrid()->shownPerson(), erna);
    EXPECT_EQ(editor->eventList()->shownPerson(), erna);
    EXPECT_EQ(editor->eventList()->selectedEvent()->getTitle(), "Census");
    EXPECT_FALSE(editor->nameField()->isEnabled());
    EXPECT_TRUE(editor->partnerButton()->isDisabled());
    editor->enable();
    EXPECT_TRUE(editor->nameField()->isEnabled());
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Keys alone on page 1: Tab goes down the fields as the page shows them (surname, first names, the
// sex button beside them, ...), so what is typed after each Tab lands in the next field; every stop
// shows that it has the focus, and Space works a focused tool button.
TEST_F(PersonEditorFixture, TheKeyboardWalksPageOneAndWorksItsButtons)
{
    QApplication::setActiveWindow(editor.get());
    editor->nameField()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor->nameField(); }, 30000));
    // Each Tab is checked to change how the widget that had the focus looks, so every stop must
    // visibly show its focus.
    const auto key = [](Qt::Key pressed) { QTest::keyClick(QApplication::focusWidget(), pressed); };
    const auto tab = [&] {
        QWidget* const before = QApplication::focusWidget();
        const QImage focused = before->grab().toImage();
        key(Qt::Key_Tab);
        processEvents();
        EXPECT_NE(before->grab().toImage(), focused) << before->metaObject()->className() << " shows no focus";
    };

    QTest::keyClicks(QApplication::focusWidget(), "Smith");
    tab();
    QTest::keyClicks(QApplication::focusWidget(), "John");
    tab();
    ASSERT_EQ(QApplication::focusWidget(), editor->sexButton());
    // Space on the focused sex button turns Anna's female into not set, as the last check
    // confirms.
    key(Qt::Key_Space);
    tab();
    QWidget* const downThePage[] = {editor->birthDateField(),    editor->birthPlaceField(), editor->deathDateField(),
                                    editor->deathPlaceField(),   editor->marriageDateField(),
                                    editor->partnerButton(),     editor->marriagePlaceField(),
                                    editor->divorceDateField(),  editor->occupationField(),
                                    editor->addressField(),      editor->memoField()};
    for (QWidget* const stop : downThePage) {
        ASSERT_EQ(QApplication::focusWidget(), stop) << "expected " << stop->metaObject()->className();
        tab();
    }
    // Round again to the surname past the notebook's tabs, and past nothing that cannot show it.
    ASSERT_EQ(QApplication::focusWidget(), editor->findChild<QTabBar*>());
    tab();
    EXPECT_EQ(QApplication::focusWidget(), editor->nameField());
    editor->commit();
    // The surname was shown with the cursor at its start, so "Smith" lands before "Miller". The
    // first names were selected by Tab, so "John" replaces them.
    EXPECT_EQ(anna->getName(), "SmithMiller") << "a shown text has the cursor at its start";
    EXPECT_EQ(anna->getFirstName(), "John") << "Tab selects what the field holds";
    EXPECT_EQ(anna->getSex(), 0) << "Space on the sex button: female becomes not set";
}

TEST_F(PersonEditorFixture, WithAutoFocusANewCurrentPersonPutsTheFocusOnPageOne)
{
    GPersonEditor::Options options;
    options.autoFocus = true;
    // With autoFocus set, a change of current person moves the focus to the name field on page 1,
    // even when another page has the focus.
    GPersonEditor focused(1, nullptr, nullptr, *database, options);
    focused.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&focused));
    QApplication::setActiveWindow(&focused);
    focused.setCurrentWidget(focused.eventList());
    focused.eventList()->setFocus();
    database->setCurrentPerson(tom);
    EXPECT_EQ(focused.shownPerson(), tom);
    EXPECT_EQ(QApplication::focusWidget(), focused.nameField());
}

} // namespace
