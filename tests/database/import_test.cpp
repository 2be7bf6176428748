/*
 * Tests the staged import, in which persons and families are staged by identifier and finishImport
 * then brings them into the database in place of its contents. The helpers stage records by
 * identifier, count the " ERROR" placeholders, and push the result through writeFile and readFile.
 * The cases cover a refused or empty import, the report and the observer calls, placeholders for
 * references that cannot be resolved, the breaking of ancestor loops, the merging of duplicate
 * partnerships, and groups that stay staged for a later call.
 */
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/database/databasetestsupport.h"

#include <gtest/gtest.h>

#include <sstream>

using Calls = std::vector<std::string>;

namespace {

// Creates a staged person with the given PID and surname and hands it back, so a caller can set
// more fields such as the first name.
GPerson* stage(GMankind& db, std::uint32_t pid, const char* name = "")
{
    GPerson* person = db.newStagedPerson();
    person->setPID(pid);
    person->setName(name);
    return person;
}

// Partners and children are given only as PIDs here; they are resolved against the staged persons
// when finishImport runs.
GFamily* stageFamily(GMankind& db, std::uint32_t fid, std::vector<std::uint32_t> partners,
                     std::vector<std::uint32_t> children)
{
    GFamily* family = db.newStagedFamily();
    family->setFid(fid);
    for (const auto pid : partners)
        family->addPartner(pid);
    for (const auto pid : children)
        family->appendChild(pid);
    return family;
}

// The import names the persons it fills in " ERROR", so in these cases this count matches
// importErrorCount.
int placeholders(const GMankind& db)
{
    int count = 0;
    for (const GPerson* person : db.getPersons())
        count += person->getName() == " ERROR";
    return count;
}

// The database must survive a save and a load, whose reader refuses loops and empty slots.
void expectLoadable(GMankind& db)
{
    std::ostringstream out;
    // If writing fails there is nothing to read, so the check stops here and prints the database's
    // file error.
    ASSERT_TRUE(db.writeFile(out)) << db.fileError();
    GMankind other;
    std::istringstream in(out.str());
    EXPECT_TRUE(other.readFile(in)) << other.fileError();
}

}  // namespace

// An import with nothing staged answers false with the report "Nothing imported.". An import that
// is not accepted (second argument false) drops what was staged and keeps the existing event.
TEST(Import, WithNothingStagedOrNotAcceptedNothingChanges)
{
    GMankind db;
    db.addEvent("kept", GDate(), GDate(), "", "");
    std::string report;
    EXPECT_FALSE(db.finishImport(&report, true, false));
    EXPECT_EQ(report, "Nothing imported.");
    stage(db, 1);
    EXPECT_FALSE(db.finishImport(nullptr, false, false));
    EXPECT_TRUE(db.getStagedPersons().empty());
    EXPECT_EQ(db.eventCount(), 1);
}

TEST(Import, ReplacesTheDatabaseAndReports)
{
    GMankind db;
    db.addEvent("gone", GDate(), GDate(), "", "");
    RecordingView view;
    db.addObserver(&view);
    // Drops whatever was recorded before the import, so the expected list holds only the
    // notifications the import sends.
    view.calls.clear();
    stage(db, 10, "Meyer")->setFirstName("Georg");
    stage(db, 11, "Huber");
    stage(db, 12, "Meyer");
    stageFamily(db, 70, {10, 11}, {12});
    std::string report;
    // The answer is false because no persons or families are left behind. The first staged person,
    // PID 10, becomes both root and current.
    EXPECT_FALSE(db.finishImport(&report, true, false));
    EXPECT_EQ(report, "Persons staged: 3\r\nRoot: Georg Meyer (PID=10)\r\nErrors: 0\r\n"
                      "Persons left behind: 0\r\nFamilies left behind: 0\r\n");
    EXPECT_EQ(view.calls, (Calls{"eventsCleared", "personsCleared", "personsReloaded 3"}));
    EXPECT_EQ(db.eventCount(), 0);
    EXPECT_EQ(db.getRootPerson()->getPID(), 10u);
    EXPECT_EQ(db.getCurrentPerson()->getPID(), 10u);
    EXPECT_TRUE(databaseModified);
    EXPECT_FALSE(db.getRootPerson()->isStaged());
    // New identifiers go on after the imported ones.
    ASSERT_TRUE(db.addPartner());
    EXPECT_EQ(db.getPersons().back()->getPID(), 13u);
    EXPECT_EQ(db.getFamilies().back()->getFid(), 71u);
    expectLoadable(db);
    db.removeObserver(&view);
}

TEST(Import, FillsUnresolvedReferencesWithPlaceholders)
{
    GMankind db;
    stage(db, 1);
    stage(db, 2);
    stage(db, 3);
    // This gives four errors in all: family 5 lacks partner 2 and names an unknown child 9, family
    // 6 names child 1 a second time, and family 7's child 1 is already a child of family 6.
    stageFamily(db, 5, {1}, {9});          // no second partner, an unknown child
    stageFamily(db, 6, {2, 3}, {1, 1});    // child named twice
    stageFamily(db, 7, {2, 3}, {1});       // duplicate of 6 (merged); its child 1 is a child elsewhere
    std::string report;
    db.finishImport(&report, true, false);
    EXPECT_EQ(importErrorCount, 4);
    EXPECT_EQ(placeholders(db), 4);
    // Person PID 1 comes first, and its first partnership is family 5.
    GFamily* first = db.getPersons()[0]->getPartnership(1);
    ASSERT_NE(first, nullptr);
    GPerson* missingPartner = first->getPartner(2);
    EXPECT_EQ(missingPartner->getPID(), 0u);
    EXPECT_EQ(missingPartner->getMemo(), "This partner #0\nin family #5\nhas not been found or\nappears twice in there.");
    EXPECT_EQ(first->getChild(1)->getMemo(),
              "This child #9\nin family #5\nhas not been found or\nappears twice in the family\n"
              "or is child in another family.");
    GFamily* parents = db.getPersons()[0]->getParentFamily();
    ASSERT_NE(parents, nullptr);
    EXPECT_EQ(parents->getFid(), 6u);
    EXPECT_EQ(parents->childCount(), 3);  // the merged family brought its placeholder child along
    EXPECT_EQ(db.familyCount(), 2);
    EXPECT_NE(report.find("Errors: 4\r\n"), std::string::npos);
    EXPECT_NE(report.find("Families left behind: 1\r\n"), std::string::npos);  // the merged one
    expectLoadable(db);
}

// Each of the two routes is cut once, which gives two errors and two placeholders with the loop
// memo.
TEST(Import, BreaksEveryRouteOfAnAncestorLoop)
{
    // A is a child of B and C; B is a child of A and D; C is a child of A and E: two routes from A
    // back to itself.
    GMankind db;
    for (std::uint32_t pid = 1; pid <= 5; ++pid)
        stage(db, pid);
    stageFamily(db, 1, {2, 3}, {1});
    stageFamily(db, 2, {1, 4}, {2});
    stageFamily(db, 3, {1, 5}, {3});
    std::string report;
    db.finishImport(&report, true, false);
    EXPECT_EQ(importErrorCount, 2);
    int loopPlaceholders = 0;
    for (const GPerson* person : db.getPersons())
        loopPlaceholders += person->getMemo() == "Here should be person #1\nbut then it would be an\nancestor of itself.";
    EXPECT_EQ(loopPlaceholders, 2);
    // For each person with parents, checks through isAncestorOrSelf that the first parent does not
    // lead back to that person.
    for (const GPerson* person : db.getPersons())
        EXPECT_FALSE(db.isAncestorOrSelf(person, person) && person->hasParentFamily()
                     && db.isAncestorOrSelf(person->getParentFamily()->getPartner(1), person));
    expectLoadable(db);
}

TEST(Import, MergesDuplicatePartnershipsBeforeAnyFamilyMoves)
{
    // C's parent Y has two partnerships with X; both would reach the database in the first round.
    GMankind db;
    stage(db, 1, "C");
    stage(db, 2, "Y");
    stage(db, 3, "Z");
    stage(db, 4, "X");
    stageFamily(db, 1, {2, 3}, {1});
    stageFamily(db, 2, {4, 2}, {});
    stageFamily(db, 3, {4, 2}, {});
    // Families 2 and 3 are both X with Y; they become one, so families 1 and the merged one
    // remain, each with two partners.
    db.finishImport(nullptr, true, false);
    EXPECT_EQ(db.personCount(), 4);
    EXPECT_EQ(db.familyCount(), 2);
    for (const GFamily* family : db.getFamilies()) {
        EXPECT_NE(family->getPartner(1), nullptr);
        EXPECT_NE(family->getPartner(2), nullptr);
    }
    expectLoadable(db);
}

TEST(Import, LeavesUnconnectedGroupsStagedForALaterStep)
{
    GMankind db;
    stage(db, 1, "A");
    stage(db, 2, "B");
    stage(db, 3, "C");
    stage(db, 4, "D");
    stageFamily(db, 1, {1, 2}, {});
    stageFamily(db, 2, {3, 4}, {});
    std::string report;
    // The answer is true because C, D and their family are still staged.
    EXPECT_TRUE(db.finishImport(&report, true, false));
    EXPECT_EQ(db.personCount(), 2);
    EXPECT_NE(report.find("Persons left behind: 2\r\n"), std::string::npos);
    EXPECT_NE(report.find("Families left behind: 1\r\n"), std::string::npos);
    EXPECT_EQ(db.getStagedPersons().size(), 2u);

    report.clear();
    // The second call with true as third argument takes the remaining group and replaces A and B,
    // so C is now root with one family.
    EXPECT_FALSE(db.finishImport(&report, true, true));
    EXPECT_EQ(db.personCount(), 2);
    EXPECT_EQ(db.getRootPerson()->getName(), "C");
    EXPECT_EQ(db.familyCount(), 1);
    expectLoadable(db);
}

TEST(Import, APersonNamedChildOfTwoFamiliesStaysWithTheFirst)
{
    GMankind db;
    stage(db, 1);
    stage(db, 2);
    stage(db, 3);
    stage(db, 4);
    stage(db, 5);
    stageFamily(db, 1, {1, 2}, {5});
    stageFamily(db, 2, {3, 4}, {5});
    // Family 1 keeps child 5 and family 2 stays behind; persons 1, 2 and 5 are imported, while 3,
    // 4 and a placeholder child stay staged.
    db.finishImport(nullptr, true, false);
    GPerson* child = nullptr;
    for (GPerson* person : db.getPersons())
        if (person->getPID() == 5)
            child = person;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParentFamily()->getFid(), 1u);
    EXPECT_EQ(importErrorCount, 1);
    EXPECT_EQ(db.personCount(), 3);
    EXPECT_EQ(db.getStagedPersons().size(), 3u);  // the second family stays behind with a placeholder child
}
