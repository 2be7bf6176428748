/*
 * Tests GPersonCommands on a GMankind whose current person is named "Anna ~Maria Berg". A
 * RecordingHost counts busy entries and refreshes, and a ScriptedMessenger supplies the answers
 * and records the questions. Adding asks nothing, while removing asks and respects No. Linking a
 * remembered person checks for a cycle before asking.
 */
#include "shell/gpersoncommands.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/shell/recordinghost.h"
#include "tests/support/programresources.h"
#include "tests/shell/scriptedmessenger.h"

#include <gtest/gtest.h>

namespace {

struct PersonCommandsTest : ::testing::Test {
    PersonCommandsTest()
    {
        useProgramResources();
        database.getCurrentPerson()->setFirstName("Anna ~Maria");
        database.getCurrentPerson()->setName("Berg");
    }

    GPerson* current() { return database.getCurrentPerson(); }

    ScriptedMessenger messenger;
    GMankind database;
    RecordingHost host;
    // Members are initialised in declaration order, so database and host exist before commands
    // takes them.
    GPersonCommands commands{database, host};
};

} // namespace

TEST_F(PersonCommandsTest, AddingAsksNothingAndLeavesTheBusyStateAlone)
{
    commands.addPartner(false);
    commands.addNewChild(1);
    commands.addParents();
    // The root, the partner, the child, the father and the mother make 5.
    EXPECT_EQ(database.personCount(), 5);
    EXPECT_EQ(current()->partnershipCount(), 1);
    EXPECT_EQ(current()->childCount(1), 1);
    ASSERT_TRUE(current()->hasParentFamily());
    EXPECT_EQ(current()->getParentFamily()->getPartner(1)->getName(), "Father");
    EXPECT_EQ(current()->getParentFamily()->getPartner(2)->getName(), "Mother");
    EXPECT_TRUE(messenger.questions.empty());
    EXPECT_EQ(host.busyEntered, 0);
    // One refresh for each of the three adds.
    EXPECT_EQ(host.refreshes, 3);
}

TEST_F(PersonCommandsTest, RemovingAsksWithTheStoredNamesAndNoChangesNothing)
{
    commands.addPartner(false);
    commands.addNewChild(1);
    messenger.answers = {GMessenger::Answer::no};
    // Answering No keeps the child; the busy state was entered once and left again.
    commands.removeChildren(1);
    EXPECT_EQ(current()->childCount(1), 1);
    ASSERT_EQ(messenger.questions.size(), 1u);
    EXPECT_NE(messenger.questions[0].find("Anna ~Maria Berg"), std::string::npos);
    EXPECT_EQ(host.busyEntered, 1);
    EXPECT_FALSE(host.busy);

    messenger.answers = {GMessenger::Answer::yes};
    commands.removeChildren(1);
    EXPECT_EQ(current()->childCount(1), 0);
    messenger.answers = {GMessenger::Answer::yes};
    commands.removePartnership(1);
    EXPECT_EQ(current()->partnershipCount(), 0);
    // After the child and the partnership are removed, only the root person remains.
    EXPECT_EQ(database.personCount(), 1);
    EXPECT_FALSE(host.busy);
}

TEST_F(PersonCommandsTest, LinkingARememberedChildWithParentsAsksAndARefusalIsExplained)
{
    GPerson* first = current();
    commands.addParents();
    GPerson* father = first->getParentFamily()->getPartner(1);
    commands.addPartner(false);  // first's partnership 1

    // The father as first's child would be his own descendant: refused after the question.
    database.setCurrentPerson(father);
    database.rememberCurrent();
    database.setCurrentPerson(first);
    messenger.answers = {GMessenger::Answer::yes};
    // The father is first's parent, so linking him as first's child would form a cycle: a warning
    // is shown and no question is asked, because he has no parents.
    commands.addRememberedChild(1);
    ASSERT_EQ(messenger.questions.size(), 0u);  // he has no parents of his own: no question
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::warning);
    EXPECT_EQ(first->childCount(1), 0);
    EXPECT_FALSE(host.busy);

    // A remembered person with parents: No keeps them.
    GFamily* parents = first->getParentFamily();
    database.setCurrentPerson(first);
    database.rememberCurrent();
    database.setCurrentPerson(father);
    // The father already shares partnership 1 with the mother, so this adds his partnership 2.
    commands.addPartner(false);
    messenger.answers = {GMessenger::Answer::no};
    // First already has parents, so a question is asked, and No leaves the parent family
    // unchanged.
    commands.addRememberedChild(2);
    EXPECT_EQ(messenger.questions.size(), 1u);
    EXPECT_EQ(first->getParentFamily(), parents);
    EXPECT_FALSE(host.busy);
}
