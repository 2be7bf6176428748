/*
 * Tests of the database's structural edits: adding partners, children and parents, linking persons
 * already in the tree, moving a child, deleting a person, cutting from parents, and identifiers
 * once their counter runs out. Edits act on the current person, so each test calls
 * setCurrentPerson before an edit that concerns someone else. Where notifications matter, a
 * RecordingView is added as observer and its calls cleared first, so only the edit under test is
 * recorded. Most tests end with expectConsistent, which checks both sides of every link and that
 * the root and current persons are still in the database.
 */
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/database/databasetestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using Calls = std::vector<std::string>;

namespace {

// A linear search of the person list, used to tell whether a person was swept out by an edit.
bool contains(const GMankind& db, const GPerson* person)
{
    const auto& persons = db.getPersons();
    return std::find(persons.begin(), persons.end(), person) != persons.end();
}

// Every link in the database is matched by its other side, and every family has two partners.
void expectConsistent(const GMankind& db)
{
    for (const GFamily* family : db.getFamilies()) {
        ASSERT_NE(family->getPartner(1), nullptr);
        ASSERT_NE(family->getPartner(2), nullptr);
        for (const int slot : {1, 2})
            EXPECT_NE(family->getPartner(slot)->getPartnerships().find(family), 0);
        for (const GPerson* child : family->getChildren())
            EXPECT_EQ(child->getParentFamily(), family);
    }
    for (const GPerson* person : db.getPersons()) {
        for (const GFamily* family : person->getPartnerships())
            EXPECT_TRUE(family->hasPartner(person));
        if (person->getParentFamily()) {
            EXPECT_TRUE(person->getParentFamily()->hasChild(person));
        }
        // Events are numbered from 1 up to eventCount, as partnerships and children are elsewhere
        // in these tests.
        for (int i = 1; i <= person->eventCount(); ++i)
            EXPECT_NE(person->getEvent(i)->findParticipant(person), 0);
    }
    // A deletion or sweep that removes the root or current person must move them, or these checks
    // fail.
    EXPECT_TRUE(contains(db, db.getRootPerson()));
    EXPECT_TRUE(contains(db, db.getCurrentPerson()));
}

}  // namespace

TEST(StructuralEdits, NewRelativesTakeAssistedValues)
{
    GMankind db;
    RecordingView view;
    db.addObserver(&view);
    view.calls.clear();
    GPerson* me = db.getCurrentPerson();
    me->setSex(GPerson::male);
    me->setAddress("Hauptstrasse 1");
    assistOptions = assistPartnerAddress | assistPartnerSex | assistChildSurname | assistParentsSex;
    ASSERT_TRUE(db.addPartner());
    GPerson* partner = me->getPartnership(1)->getOtherPartner(me);
    EXPECT_EQ(partner->getName(), "Partner");
    EXPECT_EQ(partner->getSex(), GPerson::female);
    EXPECT_EQ(partner->getAddress(), "Hauptstrasse 1");
    // The first person has identifier 1, so the new partner gets 2; the first family gets 1.
    EXPECT_EQ(partner->getPID(), 2u);
    EXPECT_EQ(me->getPartnership(1)->getFid(), 1u);

    ASSERT_TRUE(db.addChild(1));
    GPerson* child = me->getPartnership(1)->getChild(1);
    EXPECT_EQ(child->getName(), "Adam");
    // me has only one partnership, so there is no slot 2 to add a child to.
    EXPECT_FALSE(db.addChild(2));

    ASSERT_TRUE(db.addParents("Mother", "Father"));
    GFamily* parents = me->getParentFamily();
    EXPECT_EQ(parents->getPartner(1)->getName(), "Father");
    EXPECT_EQ(parents->getPartner(1)->getSex(), GPerson::male);
    EXPECT_EQ(parents->getPartner(2)->getName(), "Mother");
    EXPECT_EQ(parents->getPartner(2)->getSex(), GPerson::female);
    EXPECT_EQ(db.getPersons().back(), parents->getPartner(1));  // the second parent is appended first
    // Refused because me already has a parent family.
    EXPECT_FALSE(db.addParents("Again", "Again"));
    assistOptions = 0;

    // Partner and child give one notification each; the two parents added in one step give two,
    // the first marked "more".
    EXPECT_EQ(view.calls, (Calls{"personAdded", "personAdded", "personAdded more", "personAdded"}));
    EXPECT_TRUE(databaseModified);
    expectConsistent(db);
    db.removeObserver(&view);
}

TEST(StructuralEdits, LinkingAnExistingPersonChecksAncestry)
{
    GMankind db;
    GPerson* me = db.getCurrentPerson();
    ASSERT_TRUE(db.addParents("Mother", "Father"));
    GPerson* father = me->getParentFamily()->getPartner(1);
    ASSERT_TRUE(db.addPartner());
    GPerson* partner = me->getPartnership(1)->getOtherPartner(me);
    db.setCurrentPerson(partner);
    ASSERT_TRUE(db.addParents("Grandmother", "Grandfather"));
    GPerson* partnersMother = partner->getParentFamily()->getPartner(2);
    db.setCurrentPerson(me);

    RecordingView view;
    db.addObserver(&view);
    view.calls.clear();
    // Each refused link would make a person their own ancestor: father is me's parent, and
    // partnersMother is a parent of me's partner in partnership 1.
    EXPECT_FALSE(db.addChild(1, father));
    EXPECT_FALSE(db.addChild(1, me));
    EXPECT_FALSE(db.addChild(1, partnersMother));
    EXPECT_FALSE(db.addPartner(me));
    // Refused edits send no notification.
    EXPECT_TRUE(view.calls.empty());

    EXPECT_TRUE(db.addPartner(father));  // no ancestry test on partners
    EXPECT_EQ(view.calls, (Calls{"structureChanged"}));
    expectConsistent(db);
    db.removeObserver(&view);
}

// The tree: me with two partners; second also with other, whose parents are added, and one child
// of second and other, which is then moved.
TEST(StructuralEdits, MovingAChildSweepsWhatHungOnlyOnIt)
{
    // me + partner; an unrelated person U with parents P1, P2 joined to the tree as me's partner's
    // sibling would be; here U stands alone with its parents, reached through a second partnership.
    GMankind db;
    GPerson* me = db.getCurrentPerson();
    ASSERT_TRUE(db.addPartner());
    ASSERT_TRUE(db.addPartner());
    GPerson* second = me->getPartnership(2)->getOtherPartner(me);
    db.setCurrentPerson(second);
    ASSERT_TRUE(db.addPartner());
    GPerson* other = second->getPartnership(2)->getOtherPartner(second);
    db.setCurrentPerson(other);
    ASSERT_TRUE(db.addParents("Mother", "Father"));
    GPerson* otherFather = other->getParentFamily()->getPartner(1);
    db.setCurrentPerson(second);
    ASSERT_TRUE(db.addChild(2));
    GPerson* moved = second->getPartnership(2)->getChild(1);
    db.setCurrentPerson(me);
    db.rememberCurrent();

    RecordingView view;
    db.addObserver(&view);
    view.calls.clear();
    // moved leaves second+other; other and its parents still hang on second, so they stay.
    ASSERT_TRUE(db.addChild(1, moved));
    // Seven persons stay: me, both of me's partners, other, other's two parents and the moved
    // child.
    EXPECT_EQ(view.calls, (Calls{"commitEdits", "personsCleared", "personsReloaded 7"}));
    EXPECT_EQ(moved->getParentFamily(), me->getPartnership(1));
    EXPECT_TRUE(contains(db, otherFather));
    EXPECT_EQ(db.getCurrentPerson(), me);
    expectConsistent(db);

    // Dissolving second's partnership with other drops other and its parents.
    db.setCurrentPerson(second);
    view.calls.clear();
    ASSERT_TRUE(db.removePartnership(2));
    // second's partnership 2 is the one with other; other and other's parents are then reachable
    // through nobody, so four persons remain.
    EXPECT_EQ(view.calls, (Calls{"commitEdits", "personsCleared", "personsReloaded 4"}));
    EXPECT_FALSE(contains(db, otherFather));
    EXPECT_EQ(db.familyCount(), 2);
    // The remembered person survives because me was not swept.
    EXPECT_EQ(db.getRemembered(), me);
    expectConsistent(db);
    db.removeObserver(&view);
}

TEST(StructuralEdits, DeletingAPersonLeavesEventsAndMakesTheRootCurrent)
{
    GMankind db;
    GPerson* root = db.getCurrentPerson();
    ASSERT_TRUE(db.addPartner());
    GPerson* partner = root->getPartnership(1)->getOtherPartner(root);
    db.setCurrentPerson(partner);
    // lonely hangs only on partner, so deleting partner also sweeps lonely.
    ASSERT_TRUE(db.addPartner());  // a partner that hangs only on `partner`
    GPerson* lonely = partner->getPartnership(2)->getOtherPartner(partner);
    GEvent* event = db.addEvent("Wedding", GDate(), GDate(), "", "");
    event->addParticipant(partner, "bride");
    event->addParticipant(root, "groom");
    event->addParticipant(partner, "witness");
    event->addParticipant(lonely, "guest");
    db.setCurrentPerson(lonely);
    db.rememberCurrent();

    db.setCurrentPerson(root);
    // The root person cannot be deleted.
    EXPECT_FALSE(db.deletePerson());
    db.setCurrentPerson(partner);
    ASSERT_TRUE(db.deletePerson());
    EXPECT_EQ(db.personCount(), 1);
    EXPECT_EQ(db.familyCount(), 0);
    EXPECT_EQ(db.getCurrentPerson(), root);
    EXPECT_EQ(db.getRootPerson(), root);
    // The remembered person was lonely, who was swept, so the memory is cleared.
    EXPECT_EQ(db.getRemembered(), nullptr);
    ASSERT_EQ(db.eventCount(), 1);
    // Both of partner's roles and lonely's role are dropped; the event keeps only root's role.
    EXPECT_EQ(event->participantCount(), 1);
    EXPECT_EQ(event->participantAt(1), root);
    expectConsistent(db);
}

TEST(StructuralEdits, CuttingFromParentsCanMakeTheCurrentPersonRoot)
{
    GMankind db;
    GPerson* me = db.getCurrentPerson();
    ASSERT_TRUE(db.addParents("Mother", "Father"));
    GPerson* father = me->getParentFamily()->getPartner(1);
    db.setCurrentPerson(father);
    db.makeCurrentRoot();
    db.setCurrentPerson(me);
    // me has no partnership yet, so there are no children to remove.
    EXPECT_FALSE(db.removeChildren(1));
    ASSERT_TRUE(db.cutFromParents());
    // The root father is swept together with the parents, so the root moves to the current person
    // and only me remains.
    EXPECT_EQ(db.getRootPerson(), me);
    EXPECT_EQ(db.personCount(), 1);
    // me has no parents left to be cut from.
    EXPECT_FALSE(db.cutFromParents());

    ASSERT_TRUE(db.addPartner());
    ASSERT_TRUE(db.addChild(1));
    ASSERT_TRUE(db.addChild(1));
    // Both children go; me and the partner remain.
    ASSERT_TRUE(db.removeChildren(1));
    EXPECT_EQ(db.personCount(), 2);
    EXPECT_EQ(me->childCount(1), 0);
    expectConsistent(db);
}

TEST(StructuralEdits, IdentifiersNeverRepeatAfterTheCounterIsExhausted)
{
    // A file holding the highest identifiers: persons 0xFFFFFFFF and 1, a family 0xFFFFFFFF.
    std::string file = "MANS";
    file += std::string("\x02\x00" "J\xFF\xFF\xFF\xFF\x00" "J\x01\x00\x00\x00\x00", 14);
    file += std::string("REL!\x01\x00\x01\x00\x02\x00\x00\x00" "D\xFF\xFF\xFF\xFF\x00", 18);
    GMankind db;
    std::istringstream in(file);
    ASSERT_TRUE(db.readFile(in)) << db.fileError();
    // The last person identifier read from the file is the counter's maximum.
    EXPECT_EQ(db.getLastPid(), 0xFFFFFFFFu);
    ASSERT_TRUE(db.addPartner());
    ASSERT_TRUE(db.addPartner());
    const GPerson* me = db.getCurrentPerson();
    // Past its maximum the counter starts again low; person 1 is taken, so the new partners get 2
    // and 3.
    EXPECT_EQ(me->getPartnership(2)->getOtherPartner(me)->getPID(), 2u);
    EXPECT_EQ(me->getPartnership(3)->getOtherPartner(me)->getPID(), 3u);
    // Family 0xFFFFFFFF is taken, so the new families get 1 and 2.
    EXPECT_EQ(me->getPartnership(2)->getFid(), 1u);
    EXPECT_EQ(me->getPartnership(3)->getFid(), 2u);
}
