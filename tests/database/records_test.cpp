/*
 * Tests single records outside an import: the one-based pointer array and its size limit, how
 * persons build their names, and how setters stamp changes in the current batch. It also covers
 * user values kept at field numbers, the sorting of partnerships and children by date, partner
 * slots and staged PIDs in families, and the two-way links between events and their participants.
 */
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guservalue.h"

#include <gtest/gtest.h>

#include <memory>

// Reads outside 1..count answer null, and removes, swaps and writes outside that range are
// ignored.
TEST(GPtrArray, PositionsAreOneBasedAndOutOfRangeIsSilent)
{
    int a = 1, b = 2, c = 3;
    GRecordPool pool;
    GPtrArray<int> array;
    EXPECT_EQ(array.at(1), nullptr);
    array.removeAt(1);
    array.append(&a, pool);
    array.append(&b, pool);
    array.append(&c, pool);
    EXPECT_EQ(array.at(0), nullptr);
    EXPECT_EQ(array.at(-1), nullptr);
    EXPECT_EQ(array.at(4), nullptr);
    // Position 4 does not exist with three entries, so nothing moves.
    array.swap(1, 4);
    EXPECT_EQ(array.at(1), &a);
    // Removing b moves c down to position 2.
    array.removeAt(2);
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(array.at(2), &c);
    array.append(nullptr, pool);
    EXPECT_EQ(array.count(), 3);
    EXPECT_EQ(array.at(3), nullptr);
    // Position 5 lies beyond the count of 3, so the write is ignored and the count stays the same.
    array.setAt(5, &a);
    EXPECT_EQ(array.count(), 3);
    array.removeAll(pool);
}

TEST(GPtrArray, RefusesAppendsBeyondTheSigned16BitCount)
{
    GRecordPool pool;
    GPtrArray<int> array;
    // 32767 is the largest signed 16-bit count, so the next append is refused and the count stays
    // there.
    for (int k = 0; k < 32767; ++k)
        ASSERT_TRUE(array.append(nullptr, pool));
    EXPECT_FALSE(array.append(nullptr, pool));
    EXPECT_EQ(array.count(), 32767);
    array.removeAll(pool);
}

TEST(GPerson, BuildsCallDisplayAndPartnerNames)
{
    struct Case {
        const char* firstNames;
        const char* callName;
        const char* displayName;
        const char* partnerLabel;
    };
    // A tilde marks the call name, and without one all first names are used. A tilde with nothing
    // after it gives an empty call name, so the display name is the surname alone.
    const Case cases[] = {
        {"Anna ~Maria Luise", "Maria", "Meyer,Maria", "Maria Meyer"},
        {"Johann ~Georg Friedrich", "Georg", "Meyer,Georg", "Georg Meyer"},
        {"~Anna", "Anna", "Meyer,Anna", "Anna Meyer"},
        {"Anna Maria", "Anna Maria", "Meyer,Anna Maria", "Anna Maria Meyer"},
        {"Anna~", "", "Meyer", "Meyer"},
        {"", "", "Meyer", "Meyer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstNames);
        GPerson person("Meyer"), partner("Other");
        person.setFirstName(c.firstNames);
        // Linking both persons makes person the partner in partner's first partnership, which
        // getPartnerName(1) reads; positions 2 and 0 answer empty.
        GFamily family(&partner, &person);
        EXPECT_EQ(person.getCallName(), c.callName);
        EXPECT_EQ(person.getDisplayName(), c.displayName);
        EXPECT_EQ(partner.getPartnerName(1), c.partnerLabel);
        EXPECT_EQ(partner.getPartnerName(2), "");
        EXPECT_EQ(partner.getPartnerName(0), "");
    }
}

TEST(GPerson, SettersStampAndCutTextsAtANulByte)
{
    GMankind db;
    GPerson person;
    db.beginChange();
    // The ten bytes hold an embedded NUL, and the name keeps only "Meyer" before it.
    person.setName(std::string("Meyer\0junk", 10));
    EXPECT_EQ(person.getName(), "Meyer");
    EXPECT_TRUE(person.isChangedInCurrentBatch());
    EXPECT_TRUE(personsTouched);
    // A new batch clears the stamp from the earlier one.
    db.beginChange();
    EXPECT_FALSE(person.isChangedInCurrentBatch());
    GEvent event;
    person.removeEvent(&event);  // not taking part: no stamp
    EXPECT_FALSE(person.isChangedInCurrentBatch());
    // Setting the PID or the mark leaves no stamp.
    person.setPID(7);
    person.setMark(3);
    EXPECT_FALSE(person.isChangedInCurrentBatch());
}

TEST(GPerson, KeepsUserValuesAtTheirFieldNumbers)
{
    GRecordPool pool;  // values and their texts in a database's blocks
    // The same steps run twice, once with the standalone pool and once with this test's own pool.
    for (GRecordPool* texts : {&GRecordPool::standalone(), &pool}) {
        GPerson person(*texts);
        person.setUserValue(GUserValue::number(3), 3);
        EXPECT_FALSE(person.getUserValue(1));
        EXPECT_FALSE(person.getUserValue(2));
        ASSERT_TRUE(person.getUserValue(3));
        person.setUserValue(GUserValue::text("two"), 2);
        // Removing field 2 moves the number from field 3 down into field 2.
        person.removeUserValue(2);
        ASSERT_TRUE(person.getUserValue(2));
        EXPECT_EQ(person.getUserValue(2)->getNumber(), 3);
        EXPECT_EQ(person.getUserValue(2)->getText(), "");  // another kind's getter answers empty
        person.setUserValue(GUserValue::number(1), 0);  // refused
        person.setUserValue(GUserValue::number(1), -4);
        // Fields 0 and -4 were refused. The count covers the slots up to the highest field, set or
        // not: field 1 is empty and field 2 holds the number.
        EXPECT_EQ(person.userValueCount(), 2);

        std::string note(40, 'n');
        person.setUserValue(GUserValue::text(std::string("cut\0here", 8)), 1);
        EXPECT_EQ(person.getUserValue(1)->getText(), "cut");
        person.setUserValue(GUserValue::text(note), 1);
        note.assign(40, 'x');  // the person keeps its own copy
        // Setting field 1 to its own value must not lose the 40-character text.
        person.setUserValue(person.getUserValue(1), 1);  // a value set to itself survives
        EXPECT_EQ(person.getUserValue(1)->getText(), std::string(40, 'n'));
        person.setUserValue(std::nullopt, 1);
        EXPECT_FALSE(person.getUserValue(1));
        EXPECT_EQ(person.userValueCount(), 2);
    }
    // Each person is gone by the end of its pass, so the pool's blocks can be released here.
    pool.clear();
}

TEST(GPerson, SortsPartnershipsStablyByMarriageDate)
{
    GPerson person, a, b, c;
    GFamily f1(&person, &a), f2(&person, &b), f3(&person, &c);
    f1.setMarriageDate(GDate(0, 0, 1900));
    f3.setMarriageDate(GDate(0, 0, 1890));
    // The undated f2 goes first, then 1890 (f3) and 1900 (f1). The call answers true because the
    // order changed, and a second call answers false.
    EXPECT_TRUE(person.sortPartnerships());
    EXPECT_EQ(person.getPartnership(1), &f2);
    EXPECT_EQ(person.getPartnership(2), &f3);
    EXPECT_EQ(person.getPartnership(3), &f1);
    // With true as second argument, position 1 answers f1, the first partnership linked.
    EXPECT_EQ(person.getPartnership(1, true), &f1);
    EXPECT_FALSE(person.sortPartnerships());
    EXPECT_TRUE(person.isPartnerOf(&c));
    EXPECT_FALSE(person.isPartnerOf(&person));
}

TEST(GPerson, PartnershipValueSettersStampBothPartnersAndIgnoreMissingPartnerships)
{
    GMankind db;
    GPerson person, partner;
    GFamily family(&person, &partner);
    db.beginChange();
    // The place is stored in the shared family, so the partner is stamped as well.
    person.setMarriagePlace(1, "Bern");
    EXPECT_EQ(family.getMarriagePlace(), "Bern");
    EXPECT_TRUE(partner.isChangedInCurrentBatch());
    db.beginChange();
    // Partnerships 2, 0 and -1 do not exist, so these setters change nothing and leave no stamp.
    person.setMarriageDate(2, GDate(1, 1, 1900));
    person.setDivorceDate(0, GDate(1, 1, 1900));
    EXPECT_FALSE(person.isChangedInCurrentBatch());
    EXPECT_EQ(person.getMarriagePlace(2), "");
    EXPECT_FALSE(person.getDivorceDate(-1).isSet());
}

TEST(GFamily, SortsChildrenStablyByBirthDate)
{
    GPerson p1, p2;
    GFamily family(&p1, &p2);
    GPerson c1903, c1902, c1901, undated, twinA, twinB;
    c1903.setBirthDate(GDate(0, 0, 1903));
    c1902.setBirthDate(GDate(0, 0, 1902));
    c1901.setBirthDate(GDate(0, 0, 1901));
    twinA.setBirthDate(GDate(2, 2, 1905, 1));
    twinB.setBirthDate(GDate(2, 2, 1905));
    for (GPerson* child : {&c1903, &c1902, &c1901})
        family.addChildUnsorted(child);
    // Sorting answers true because the order 1903, 1902, 1901 changes.
    EXPECT_TRUE(family.sortChildren());
    family.addChild(&twinA);
    family.addChild(&twinB);
    family.addChild(&undated);
    // addChild places each child by birth date: the undated child first, the three dated years in
    // order, then the 1905 twins with twinA before twinB.
    const std::vector<GPerson*> expected{&undated, &c1901, &c1902, &c1903, &twinA, &twinB};
    EXPECT_EQ(std::vector<GPerson*>(family.getChildren().begin(), family.getChildren().end()), expected);
    EXPECT_EQ(undated.getParentFamily(), &family);
    family.removeChild(&p1);  // not a child
    EXPECT_EQ(family.childCount(), 6);
    // Clearing the children also takes away each child's parent family.
    family.clearChildren();
    EXPECT_FALSE(twinA.hasParentFamily());
}

TEST(GFamily, PartnerSlotsAndStagedPids)
{
    GPerson a, b, stranger;
    GFamily family(&a, &b);
    // A person who is not a partner is ignored, and removing b empties slot 2 and b's partnership
    // list.
    family.removePartner(&stranger);
    EXPECT_EQ(family.getPartner(1), &a);
    family.removePartner(&b);
    EXPECT_EQ(family.getPartner(2), nullptr);
    EXPECT_EQ(family.getOtherPartner(&a), nullptr);
    EXPECT_EQ(b.partnershipCount(), 0);

    GFamily staged;
    EXPECT_TRUE(staged.addPartner(5));
    EXPECT_TRUE(staged.addPartner(6));
    // A staged family takes two partner PIDs; the third is refused. A child position that does not
    // exist answers PID 0.
    EXPECT_FALSE(staged.addPartner(7));
    EXPECT_EQ(staged.stagedPartnerPid(2), 6u);
    staged.appendChild(9);
    EXPECT_EQ(staged.stagedChildPid(1), 9u);
    EXPECT_EQ(staged.stagedChildPid(2), 0u);
}

TEST(GEvent, KeepsParticipantsLinkedBothWays)
{
    GMankind db;
    GPerson a, b, c, stranger;
    auto event = std::make_unique<GEvent>();
    event->addParticipant(&a, "godfather");
    event->addParticipant(&b, "child");
    event->addParticipant(&c, "mother");
    // Swapping moves both participants; removing b then moves a from 3 down to 2 and clears b's
    // event count.
    event->swapParticipants(1, 3);
    EXPECT_EQ(event->participantAt(1), &c);
    EXPECT_EQ(event->participantAt(3), &a);
    EXPECT_EQ(a.eventCount(), 1);
    event->removeParticipant(&b);
    EXPECT_EQ(event->participantAt(2), &a);
    EXPECT_EQ(b.eventCount(), 0);
    EXPECT_EQ(event->roleOf(&a), "godfather");

    db.beginChange();
    // A person not taking part gets no role and leaves no stamp, while removing at position 7
    // stamps the event without changing its two participants.
    event->setRoleOf(&stranger, "x");
    EXPECT_FALSE(event->isChangedInCurrentBatch());
    EXPECT_EQ(event->roleOf(&stranger), "");
    event->removeParticipantAt(7);
    EXPECT_TRUE(event->isChangedInCurrentBatch());
    EXPECT_EQ(event->participantCount(), 2);
    event->setRoleAt(9, "x");
    EXPECT_EQ(event->participantAt(0), nullptr);
    EXPECT_EQ(event->roleAt(9), "");

    // Adding a a second time counts as a second event for a. Destroying the event unlinks all its
    // participants.
    event->addParticipant(&a, "twice");
    EXPECT_EQ(a.eventCount(), 2);
    event.reset();
    EXPECT_EQ(a.eventCount(), 0);
    EXPECT_EQ(c.eventCount(), 0);
}
