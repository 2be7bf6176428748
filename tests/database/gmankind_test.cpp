/*
 * Tests GMankind's in-memory behaviour: the starting database, notifications to observers, change
 * batches, deleting events, user fields, assist options and walks of the family graph. The globals
 * mankind, databaseModified, changeBatch and assistOptions are read and set directly, and tests
 * that change assistOptions put it back to 0. RecordingView captures the notifications; since
 * addObserver fills a new view at once, tests clear its calls before acting.
 */
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guservalue.h"
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "tests/database/databasetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

using Calls = std::vector<std::string>;

TEST(GMankind, ANewDatabaseHasOneUnmodifiedPersonWhoIsRootAndCurrent)
{
    GMankind db;
    // Constructing a GMankind makes it the global mankind.
    EXPECT_EQ(mankind, &db);
    ASSERT_EQ(db.personCount(), 1);
    GPerson* first = db.getPersons().front();
    EXPECT_EQ(first->getName(), "Adam");
    EXPECT_EQ(first->getPID(), 1u);
    EXPECT_EQ(db.getRootPerson(), first);
    EXPECT_EQ(db.getCurrentPerson(), first);
    EXPECT_FALSE(databaseModified);
    EXPECT_EQ(changeBatch, 0);
}

TEST(GMankind, ANewViewIsFilledAndNoOtherViewHearsOfIt)
{
    GMankind db;
    RecordingView first, second;
    db.addObserver(&first);
    first.calls.clear();
    db.addEvent("Baptism", GDate(), GDate(), "", "");
    db.addObserver(&second);
    // Only the new view gets the clear and reload, and the event added earlier is already part of
    // its reload.
    EXPECT_EQ(second.calls, (Calls{"personsCleared", "eventsCleared", "personsReloaded 1", "eventsReloaded 1"}));
    EXPECT_EQ(first.calls, (Calls{"eventAdded"}));
    db.removeObserver(&first);
    db.removeObserver(&second);
}

TEST(GMankind, CurrentAndRootNotifyAsTheyShould)
{
    GMankind db;
    RecordingView view;
    db.addObserver(&view);
    view.calls.clear();
    db.setCurrentPerson(db.getCurrentPerson());
    // Setting the person who is already current sends nothing.
    EXPECT_TRUE(view.calls.empty());
    db.makeCurrentRoot();
    EXPECT_EQ(view.calls, (Calls{"rootPersonChanged"}));
    db.removeObserver(&view);
}

namespace {

// A view that edits a person in its own change batch when asked to commit.
class CommittingView : public RecordingView {
public:
    GMankind* db = nullptr;
    GPerson* person = nullptr;
    // Commits through the base class so the call is recorded, then opens its own batch so that the
    // memo edit is credited to this view.
    void commitEdits() override
    {
        RecordingView::commitEdits();
        db->beginChange();
        person->setMemo("edited");
        db->endChange(this);
    }
};

}  // namespace

TEST(GMankind, NestedBatchesReachEveryViewBeforeTheOuterWalkGoesOn)
{
    GMankind db;
    CommittingView first;
    RecordingView second;
    first.db = &db;
    first.person = db.getCurrentPerson();
    db.addObserver(&first);
    db.addObserver(&second);
    first.calls.clear();
    second.calls.clear();
    // The nested batch inside the first view's commit reaches both views ("self" for the first,
    // "other" for the second) before the second view is asked to commit.
    db.commitAndQueryModified();
    EXPECT_EQ(first.calls, (Calls{"commitEdits", "personsChanged self"}));
    EXPECT_EQ(second.calls, (Calls{"personsChanged other", "commitEdits"}));
    EXPECT_TRUE(databaseModified);
    db.removeObserver(&first);
    db.removeObserver(&second);
}

TEST(GMankind, ABatchSendsOnlyWhatChangedAndReordersRelations)
{
    GMankind db;
    RecordingView view;
    db.addObserver(&view);
    db.addEvent("Baptism", GDate(), GDate(), "", "");
    view.calls.clear();
    // Reset so the test can see that the batch sets the flag.
    databaseModified = 0;
    db.beginChange();
    db.getCurrentEvent()->setTitle("Wedding");
    // With no source passed, the notification carries a null source and is recorded without a
    // suffix.
    db.endChange();
    EXPECT_EQ(view.calls, (Calls{"eventsChanged"}));
    EXPECT_TRUE(databaseModified);

    ASSERT_TRUE(db.addPartner());
    ASSERT_TRUE(db.addPartner());
    GPerson* me = db.getCurrentPerson();
    me->getPartnership(1)->setMarriageDate(GDate(0, 0, 1910));
    view.calls.clear();
    db.beginChange();
    // Partnership 2 now marries in 1900, before partnership 1's 1910, so the two swap: the 1900
    // marriage becomes partnership 1 and structureChanged follows the change.
    me->setMarriageDate(2, GDate(0, 0, 1900));
    db.endChange(&view);
    EXPECT_EQ(view.calls, (Calls{"personsChanged self", "structureChanged"}));
    EXPECT_EQ(me->getMarriageDate(1), GDate(0, 0, 1900));
    db.removeObserver(&view);
}

TEST(GMankind, DeletingEventsUnlinksParticipantsAndNotifies)
{
    GMankind db;
    RecordingView view;
    db.addObserver(&view);
    ASSERT_TRUE(db.addPartner());
    GPerson* me = db.getCurrentPerson();
    GPerson* partner = me->getPartnership(1)->getOtherPartner(me);
    GEvent* first = db.addEvent("First", GDate(), GDate(), "", "");
    GEvent* second = db.addEvent("Second", GDate(), GDate(), "", "");
    second->addParticipant(me, "a");
    second->addParticipant(partner, "b");
    databaseModified = 0;
    view.calls.clear();
    // The current event is "Second", the last one added; removing it takes it from both
    // participants, marks them changed in the batch, and makes "First" current.
    db.deleteCurrentEvent();
    // Pending edits go in first: the participants are shown anew.
    EXPECT_EQ(view.calls, (Calls{"commitEdits", "eventsCleared", "eventsReloaded 1", "personsChanged"}));
    EXPECT_TRUE(me->isChangedInCurrentBatch());
    EXPECT_TRUE(partner->isChangedInCurrentBatch());
    EXPECT_EQ(me->eventCount(), 0);
    EXPECT_TRUE(databaseModified);
    EXPECT_EQ(db.getCurrentEvent(), first);
    view.calls.clear();
    db.deleteCurrentEvent();
    // With no event left there is no reload, and since "First" had no participants no person
    // notification follows.
    EXPECT_EQ(view.calls, (Calls{"commitEdits", "eventsCleared"}));
    EXPECT_EQ(db.getCurrentEvent(), nullptr);
    db.deleteCurrentEvent();  // nothing current: nothing happens
    db.removeObserver(&view);
}

TEST(GMankind, ChangesAssistOptionsAndArraysOfAnEmptyFamilyList)
{
    GMankind db;
    assistOptions = 0x03;
    // The second argument clears bits: 0x03 without 0x02 gives 0x01. The first argument sets bits:
    // 0x01 with 0x04 gives 0x05.
    db.changeAssistOptions(0, 0x02);
    EXPECT_EQ(db.getAssistOptions(), 0x01);
    db.changeAssistOptions(0x04, 0);
    EXPECT_EQ(db.getAssistOptions(), 0x05);
    assistOptions = 0;
    int index = 7;
    // An index past the end is reset to 0, even when the list is empty.
    EXPECT_TRUE(db.familyArray(index).empty());
    EXPECT_EQ(index, 0);
    index = 9;
    EXPECT_EQ(db.personArray(index).size(), 1u);
    EXPECT_EQ(index, 0);
}

TEST(GMankind, UserFieldChangesKeepValuesInStepAndMarkTheDatabaseModified)
{
    GMankind db;
    RecordingView view;
    db.addObserver(&view);
    db.addUserField("Note", 2);
    db.addUserField("Baptised", 1);
    GPerson* person = db.getCurrentPerson();
    person->setUserValue(GUserValue::text("x"), 1);
    person->setUserValue(GUserValue::yesNo(1), 2);
    view.calls.clear();
    databaseModified = 0;
    // Deleting field 1 moves "Baptised" to number 1 and takes the person's answer with it.
    db.deleteUserField(1);
    EXPECT_EQ(view.calls, (Calls{"commitEdits", "userFieldsChanged"}));
    EXPECT_TRUE(databaseModified);
    EXPECT_EQ(db.userFieldCount(), 1);
    EXPECT_EQ(db.userFieldName(1), "Baptised");
    ASSERT_TRUE(person->getUserValue(1));
    EXPECT_EQ(person->getUserValue(1)->getAnswer(), 1);

    view.calls.clear();
    // Numbers out of range (3 and 0) are ignored without any notification, and their type is 0 and
    // their name empty.
    db.deleteUserField(3);
    db.deleteUserField(0);
    EXPECT_TRUE(view.calls.empty());
    db.renameUserField(3, "x");
    // The rename of a missing field still commits pending edits first, but announces no change.
    EXPECT_EQ(view.calls, (Calls{"commitEdits"}));
    EXPECT_EQ(db.userFieldType(3), 0);
    EXPECT_EQ(db.userFieldType(0), 0);
    EXPECT_EQ(db.userFieldName(-1), "");

    view.calls.clear();
    db.clearUserFields();
    EXPECT_EQ(view.calls, (Calls{"commitEdits", "userFieldsChanged"}));
    EXPECT_FALSE(person->getUserValue(1));
    db.removeObserver(&view);
}

TEST(GMankind, GenerationCountsFollowTheGraph)
{
    GMankind db;
    GPerson* me = db.getCurrentPerson();
    EXPECT_EQ(db.ancestorGenerations(me), 0u);
    ASSERT_TRUE(db.addParents("Mother", "Father"));
    GPerson* father = me->getParentFamily()->getPartner(1);
    db.setCurrentPerson(father);
    ASSERT_TRUE(db.addParents("Grandmother", "Grandfather"));
    // The father's parents add a second generation above me.
    EXPECT_EQ(db.ancestorGenerations(me), 2u);
    // From the grandmother down are the father and then me, which makes 2.
    EXPECT_EQ(db.descendantGenerations(father->getParentFamily()->getPartner(2)), 2u);
    EXPECT_EQ(db.descendantGenerations(me), 0u);
}

TEST(GMankind, KeepsAssistOptionsInTheProfile)
{
    TemporaryFolder folder;
    GMankind db;
    {
        IProfile profile((folder / "ORVAN.INI").string());
        // Loading from a profile that does not yet hold the options throws.
        EXPECT_THROW(db.loadAssistOptions(profile), IException);
        assistOptions = 0x12;
        db.saveAssistOptions(profile);
        profile.flush();
    }
    assistOptions = 0x01;
    IProfile profile((folder / "ORVAN.INI").string());
    db.loadAssistOptions(profile);
    // The saved 0x12 comes back together with the 0x01 that was set before the load, giving 0x13.
    EXPECT_EQ(db.getAssistOptions(), 0x13);
    assistOptions = 0;
}

TEST(GMankind, WalksOfTheGraphEndOnALoop)
{
    // A is a child of B and C, and B is a child of A and D: no file or edit makes this, but the
    // walks must still end.
    GMankind db;
    // The persons and families are built outside the database, with the child given first to each
    // GFamily.
    GPerson a, b, c, d;
    GFamily parentsOfA(&a, &b, &c);
    GFamily parentsOfB(&b, &a, &d);
    // The walk from A to B and back to A stops after two generations instead of running forever.
    EXPECT_EQ(db.ancestorGenerations(&a), 2u);
    EXPECT_EQ(db.descendantGenerations(&a), 2u);
    EXPECT_TRUE(db.isAncestorOrSelf(&a, &a));
    EXPECT_TRUE(db.isAncestorOrSelf(&a, &d));
    EXPECT_FALSE(db.isAncestorOrSelf(&c, &a));
    // Marks are cleared first, so that markConnected's 1 on D shows it was reached from C through
    // A and B.
    a.setMark(0);
    b.setMark(0);
    c.setMark(0);
    d.setMark(0);
    db.markConnected(&c);
    EXPECT_EQ(d.getMark(), 1);
}
