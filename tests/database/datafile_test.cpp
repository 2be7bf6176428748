/*
 * Tests writing and reading the binary data file of GMankind through in-memory streams, comparing
 * saved output with files assembled by hand with Bytes. save and load wrap writeFile and readFile,
 * and save also reports fileError when writing fails. The built files begin after the magic,
 * because readFile is handed a stream positioned just past it; only the truncation test prepends
 * the magic and calls checkMagic itself. Chunks come in the order USER, MANS, REL! (RELS in the
 * old form), EVEN and PARM. RecordingView observers check the notifications and the view state
 * kept in PARM.
 */
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "tests/database/databasetestsupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using Calls = std::vector<std::string>;

namespace {

// Hand-made data file bytes, after the magic.
struct Bytes {
    // The bytes built so far; each call appends and returns the builder, so a chain ends by
    // reading data.
    std::string data;
    Bytes& raw(std::string_view text)
    {
        data += text;
        return *this;
    }
    Bytes& byte(int value)
    {
        data += char(value);
        return *this;
    }
    // Little-endian, low byte first; negative values keep their two's-complement bits, so s16(-3)
    // gives FD FF, which is how the tests write negative counts.
    Bytes& s16(int value)
    {
        data += char(value & 0xFF);
        data += char(value >> 8 & 0xFF);
        return *this;
    }
    // Byte k holds bits 8k to 8k+7, so 1 becomes 01 00 00 00.
    Bytes& s32(std::uint32_t value)
    {
        for (int k = 0; k < 4; ++k)
            data += char(value >> (8 * k) & 0xFF);
        return *this;
    }
    // Texts are stored zero-terminated.
    Bytes& str(std::string_view text)
    {
        data += text;
        data += '\0';
        return *this;
    }
};

// EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
// failed write still returns whatever reached the stream.
std::string save(GMankind& db)
{
    std::ostringstream out;
    EXPECT_TRUE(db.writeFile(out)) << db.fileError();
    return out.str();
}

// Returns readFile's result so each test decides how to check it; db.fileError() gives the reason.
bool load(GMankind& db, const std::string& bytes)
{
    std::istringstream in(bytes);
    return db.readFile(in);
}

// Two persons 1 and 2 (PIDs 1, 2), partners in one family with Fid 1; optional extra chunks after.
Bytes couple()
{
    // Each person is tag 'J' with a 32-bit PID and a 0 ending the record. The family is partner
    // positions 1 and 2, a child count of 0, then 'D' with Fid 1 and a closing 0.
    return Bytes().raw("MANS").s16(2).byte('J').s32(1).byte(0).byte('J').s32(2).byte(0)
        .raw("REL!").s16(1).s16(1).s16(2).s16(0).byte('D').s32(1).byte(0);
}

}  // namespace

TEST(DataFile, WritesAMinimalDatabaseByteForByte)
{
    GMankind db;
    // Counts are 16-bit. The only person has PID 1 and the name "Adam". USER is absent when there
    // are no user fields, while EVEN is written even with a count of 0. PARM's 'C' and 'D' hold
    // the 1-based positions of the current and root person, both 1 here.
    const std::string expected = Bytes()
        .raw("MANS").s16(1).byte('J').s32(1).byte('A').str("Adam").byte(0)
        .raw("REL!").s16(0).raw("EVEN").s16(0)
        .raw("PARM").byte('C').s16(1).byte('D').s16(1).byte(0).data;
    EXPECT_EQ(save(db), expected);
}

TEST(DataFile, WritesEveryTagInItsOrderAndSkipsEmptyFileNames)
{
    GMankind db;
    db.addUserField("Baptised", GUserField::yesNoType);
    db.addUserField("Note", GUserField::textType);
    db.addUserField("Height", GUserField::numberType);
    db.addUserField("Confirmed", GUserField::dateType);
    GPerson* me = db.getCurrentPerson();
    me->setFirstName("Georg");
    me->setSex(GPerson::male);
    me->setBirthPlace("Bern");
    me->setDeathPlace("Basel");
    me->setOccupation("Smith");
    me->setAddress("Gasse 1");
    me->setMemo("memo");
    me->setPicture("pics/g.bmp");
    me->addFile("a.txt");
    // The empty name must not reach the file: the 'M' list below holds only a.txt and b.txt,
    // ending with an extra 0.
    me->addFile("");
    me->addFile("b.txt");
    me->setBirthDate(GDate(5, 3, 1890));
    me->setDeathDate(GDate(0, 0, 1950, 2));
    // Field 2 gets no value, so the 'N' count written below is 3, not 4.
    me->setUserValue(GUserValue::yesNo(2), 1);
    me->setUserValue(GUserValue::number(-2), 3);
    me->setUserValue(GUserValue::date(GDate(1, 2, 1900)), 4);
    ASSERT_TRUE(db.addPartner());
    GFamily* family = me->getPartnership(1);
    family->setMarriageDate(GDate(0, 6, 1915));
    family->setMarriagePlace("Thun");
    ASSERT_TRUE(db.addChild(1));
    GEvent* event = db.addEvent("Wedding", GDate(1, 6, 1915), GDate(), "church", "");
    event->addParticipant(me, "groom");

    // The male sex is written as 'I' 1 and the yes/no answer 2 as the byte 'N' after its field
    // number. The number -2 goes out as its 32-bit pattern and dates as their bits(). The family
    // is partners 1 and 2 with one child at position 3, followed by Fid 1, marriage date and
    // place. The event's unset second date and empty texts get no tag, and participant position 1
    // carries the role "groom".
    const std::string expected = Bytes()
        .raw("USER").s16(4).byte('A').str("Baptised").byte('B').str("Note").byte('C').str("Height")
        .byte('D').str("Confirmed")
        .raw("MANS").s16(3)
        .byte('J').s32(1).byte('A').str("Adam").byte('B').str("Georg").byte('I').byte(1)
        .byte('C').str("Bern").byte('H').str("Basel").byte('K').str("Smith").byte('L').str("Gasse 1")
        .byte('E').str("memo").byte('F').str("pics/g.bmp").byte('M').str("a.txt").str("b.txt").byte(0)
        .byte('D').s32(GDate(5, 3, 1890).bits()).byte('G').s32(GDate(0, 0, 1950, 2).bits())
        .byte('N').s16(3).s16(1).byte('N').s16(3).s32(std::uint32_t(-2)).s16(4).s32(GDate(1, 2, 1900).bits())
        .byte(0)
        .byte('J').s32(2).byte('A').str("Partner").byte(0)
        .byte('J').s32(3).byte('A').str("Child").byte(0)
        .raw("REL!").s16(1).s16(1).s16(2).s16(1).s16(3)
        .byte('D').s32(1).byte('A').s32(GDate(0, 6, 1915).bits()).byte('C').str("Thun").byte(0)
        .raw("EVEN").s16(1).byte('A').str("Wedding").byte('B').s32(GDate(1, 6, 1915).bits())
        .byte('D').str("church").byte('F').s16(1).s16(1).str("groom").byte(0)
        .raw("PARM").byte('C').s16(1).byte('D').s16(1).byte(0).data;
    EXPECT_EQ(save(db), expected);
    // A successful write clears the modified flag.
    EXPECT_FALSE(databaseModified);
}

TEST(DataFile, ReadsBackWhatItWroteAndWritesTheSameBytes)
{
    GMankind db;
    db.addUserField("Note", GUserField::textType);
    GPerson* me = db.getCurrentPerson();
    me->setUserValue(GUserValue::text("caf\u00e9"), 1);
    ASSERT_TRUE(db.addParents("Mother", "Father"));
    ASSERT_TRUE(db.addPartner());
    ASSERT_TRUE(db.addChild(1));
    ASSERT_TRUE(db.addChild(1));
    GEvent* event = db.addEvent("Census", GDate(), GDate(0, 0, 1900), "", "x");
    event->addParticipant(me, "head");
    // The same person is added twice, so the loaded event must still have 2 participants.
    event->addParticipant(me, "again");
    // The second child of the partnership becomes current, so the reloaded current person must be
    // named "Child".
    db.setCurrentPerson(me->getPartnership(1)->getChild(2));
    RecordingView view;
    // The view state written by this observer is stored in PARM and given back to the reader
    // through readViewState.
    view.stateToWrite = ":TREE ZOOM 0.5";
    db.addObserver(&view);
    const std::string first = save(db);

    GMankind other;
    RecordingView reader;
    other.addObserver(&reader);
    // Adding an observer fills it at once, so the log is cleared to keep only what the load sends.
    reader.calls.clear();
    ASSERT_TRUE(load(other, first)) << other.fileError();
    // readViewState arrives before the reloads, so views restore their state before receiving
    // persons and events. The 6 persons are Adam, Mother, Father, Partner and two children.
    EXPECT_EQ(reader.withoutStatus(),
              (Calls{"eventsCleared", "personsCleared", "commitEdits", "userFieldsChanged", "commitEdits",
                     "userFieldsChanged", "readViewState", "personsReloaded 6", "eventsReloaded 1"}));
    EXPECT_EQ(reader.stateRead, ":TREE ZOOM 0.5");
    EXPECT_FALSE(databaseModified);
    EXPECT_EQ(other.getCurrentPerson()->getName(), "Child");
    EXPECT_EQ(other.getCurrentEvent()->participantCount(), 2);
    EXPECT_EQ(other.getLastPid(), 6u);
    // Two families: the parents' and the partnership.
    EXPECT_EQ(other.getLastFid(), 2u);
    other.removeObserver(&reader);
    // The reader must supply the same view state as the first writer, or the second save cannot
    // match the first byte for byte.
    reader.stateToWrite = ":TREE ZOOM 0.5";
    other.addObserver(&reader);
    EXPECT_EQ(save(other), first);
    other.removeObserver(&reader);
    db.removeObserver(&view);
}

TEST(DataFile, WritesAFileLargerThanTheWritersBufferWhole)
{
    // The writer hands its buffer over whenever it is full: records must straddle those points
    // unharmed, and so must a memo longer than the buffer itself.
    GMankind db;
    GPerson* me = db.getCurrentPerson();
    const std::string longMemo(300 * 1024, 'm');
    me->setMemo(longMemo);
    // Memo lengths run from 0 to 250 (k = 0 gives an empty memo), so record ends fall at ever
    // different offsets within the buffer.
    const auto memoOf = [](int k) { return std::string(std::size_t(k % 251), char('a' + k % 26)); };
    for (int k = 0; k < 3000; ++k) {
        ASSERT_TRUE(db.addPartner());
        db.getPersons().back()->setMemo(memoOf(k));
    }
    const std::string first = save(db);
    ASSERT_GT(first.size(), std::size_t(600 * 1024));

    GMankind other;
    ASSERT_TRUE(load(other, first)) << other.fileError();
    ASSERT_EQ(other.personCount(), 3001);
    EXPECT_EQ(other.getPersons()[0]->getMemo(), longMemo);
    for (int k = 0; k < 3000; ++k)
        ASSERT_EQ(other.getPersons()[std::size_t(k) + 1]->getMemo(), memoOf(k)) << "person " << k + 2;
    EXPECT_EQ(save(other), first);
}

TEST(DataFile, ReadsOlderAndForeignFormsOfEveryTag)
{
    GMankind db;
    // User field 'X' is an unknown type and is dropped, so "Baptised" becomes field 2. The 'J'
    // tags use the letters '-', 'W' and 'M' for sex, paths with backslashes must come back with
    // slashes, and the old RELS family has neither tags nor a closing 0. PARM has an unknown tag
    // 'X' that is passed over, and 'J' gives a 16-bit length followed by that many view-state
    // bytes.
    const std::string file = Bytes()
        .raw("USER").s16(3).byte('B').str("Note").byte('X').str("dropped").byte('A').str("Baptised")
        .raw("MANS").s16(3)
        // Sex '-' is no sex and the record goes on; '\xF1' is code page 850; unknown tag 'Z' is a byte.
        .byte('I').byte('-').byte('Z').byte('J').s32(5).byte('A').str("M\x81ller").byte('F').str("pics\\a.bmp")
        .byte('M').str("docs\\x.txt").str("y.txt").byte(0)
        .byte('N').s16(2).s16(0).s16(2).byte('Y').s16(1).str("n\x94te").byte(0)
        .byte('J').s32(6).byte('I').byte('W').byte(0)
        .byte('J').s32(7).byte('I').byte('M').byte(0)
        .raw("RELS").s16(1).s16(1).s16(2).s16(1).s16(3)
        .raw("EVEN").s16(1).byte('A').str("\xF1").byte('F').s16(1).s16(3).str("child").byte(0)
        .raw("PARM").byte('X').s16(0).byte('C').s16(3).byte('D').s16(2).byte('J').s16(3).raw("abc").byte(0).data;
    ASSERT_TRUE(load(db, file)) << db.fileError();
    ASSERT_EQ(db.userFieldCount(), 2);
    EXPECT_EQ(db.userFieldType(2), GUserField::yesNoType);
    const auto& persons = db.getPersons();
    EXPECT_EQ(persons[0]->getSex(), 0);
    // The expected texts here and for the event title show the code page 850 conversion on
    // reading.
    EXPECT_EQ(persons[0]->getName(), "M\u00fcller");
    EXPECT_EQ(persons[0]->getPicture(), "pics/a.bmp");
    EXPECT_EQ(persons[0]->getFile(1), "docs/x.txt");
    EXPECT_EQ(persons[0]->fileCount(), 2);
    EXPECT_EQ(persons[0]->getUserValue(2)->getAnswer(), 1);
    EXPECT_EQ(persons[0]->getUserValue(1)->getText(), "n\u00f6te");
    EXPECT_EQ(persons[1]->getSex(), GPerson::female);
    EXPECT_EQ(persons[2]->getSex(), GPerson::male);
    EXPECT_EQ(persons[2]->getParentFamily(), db.getFamilies()[0]);
    EXPECT_EQ(db.getEvents()[0]->getTitle(), "\u00b1");
    // PARM 'C' 3 and 'D' 2 are 1-based positions: current is persons[2] and root is persons[1].
    EXPECT_EQ(db.getCurrentPerson(), persons[2]);
    EXPECT_EQ(db.getRootPerson(), persons[1]);
    // The old family chunk has no identifiers: they are given now, and that is a change to save.
    EXPECT_EQ(db.getFamilies()[0]->getFid(), 1u);
    EXPECT_TRUE(databaseModified);
}

TEST(DataFile, RenumbersRepeatedIdentifiersOnlyWhenAllowed)
{
    // PIDs 7, 7 and 0 are repeated or unusable, and both families carry Fid 4.
    const std::string file = Bytes().raw("MANS").s16(3)
        .byte('J').s32(7).byte(0).byte('J').s32(7).byte(0).byte('J').s32(0).byte(0)
        .raw("REL!").s16(2).s16(1).s16(2).s16(0).byte('D').s32(4).byte(0)
        .s16(2).s16(3).s16(0).byte('D').s32(4).byte(0).data;
    {
        GMankind db;
        std::vector<GMankind::RenumberSubject> asked;
        db.setRenumberQuestion([&](GMankind::RenumberSubject subject) {
            asked.push_back(subject);
            return true;
        });
        ASSERT_TRUE(load(db, file));
        // One answer covers persons and families alike: the only question has the subject persons,
        // yet the second family still moves from Fid 4 to 5.
        EXPECT_EQ(asked, std::vector{GMankind::RenumberSubject::persons});
        EXPECT_EQ(db.getPersons()[0]->getPID(), 7u);
        EXPECT_EQ(db.getPersons()[1]->getPID(), 8u);
        // Renumbered persons continue after the largest PID: 7 stays, and the rest get 8 and 9.
        EXPECT_EQ(db.getPersons()[2]->getPID(), 9u);
        EXPECT_EQ(db.getFamilies()[1]->getFid(), 5u);
        EXPECT_TRUE(databaseModified);
    }
    {
        GMankind db;
        int questions = 0;
        db.setRenumberQuestion([&](GMankind::RenumberSubject) { return ++questions, false; });
        ASSERT_TRUE(load(db, file));
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(db.getPersons()[1]->getPID(), 7u);
        EXPECT_EQ(db.getFamilies()[1]->getFid(), 4u);
        // When renumbering is refused, the duplicates are kept as read and nothing counts as a
        // change.
        EXPECT_FALSE(databaseModified);
    }
}

TEST(DataFile, ReportsProgressAboutSixtyFourTimesPerChunk)
{
    GMankind db;
    for (int k = 1; k < 200; ++k)
        db.addEvent("e", GDate(), GDate(), "", "");  // events report progress when written
    Bytes persons;
    persons.raw("MANS").s16(200);
    for (int k = 1; k <= 200; ++k)
        persons.byte('J').s32(std::uint32_t(k)).byte(0);
    persons.raw("REL!").s16(0);
    RecordingView view;
    db.addObserver(&view);
    ASSERT_TRUE(load(db, persons.data));
    std::vector<std::string> statuses;
    for (const auto& call : view.calls)
        if (call.rfind("showStatus Reading persons", 0) == 0)
            statuses.push_back(call);
    // With 200 persons the step is 4: reading reports before positions 1, 5, …, 197, which makes
    // 50 reports rather than 64.
    ASSERT_EQ(statuses.size(), 50u);
    EXPECT_EQ(statuses[0], "showStatus Reading persons 1 / 200");
    EXPECT_EQ(statuses[1], "showStatus Reading persons 5 / 200");
    EXPECT_EQ(statuses.back(), "showStatus Reading persons 197 / 200");

    view.calls.clear();
    save(db);
    statuses.clear();
    for (const auto& call : view.calls)
        if (call.rfind("showStatus Writing persons", 0) == 0)
            statuses.push_back(call);
    ASSERT_EQ(statuses.size(), 50u);
    // Writing reports after each step instead, at 4, 8, …, 200.
    EXPECT_EQ(statuses[0], "showStatus Writing persons 4 / 200");
    EXPECT_EQ(statuses.back(), "showStatus Writing persons 200 / 200");
    // Saving first asks the views to commit pending edits and then collects their view state,
    // before any progress is reported.
    EXPECT_EQ(view.calls[0], "commitEdits");
    EXPECT_EQ(view.calls[1], "writeViewState");
    db.removeObserver(&view);
}

TEST(DataFile, DamagedFilesFailAndLeaveANewDatabase)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string persons2 = Bytes().raw("MANS").s16(2).byte('J').s32(1).byte(0).byte('J').s32(2).byte(0).data;
    const std::string couple2 = couple().data;
    // Each case must fail. "no persons" shows that a person count of 0 is refused. "truncated
    // count" holds only one byte of the count. "child of two families" gives person 5 two parent
    // families. "own ancestor" makes person 1 a child of a family whose partner 3 is person 1's
    // own child. "truncated family tags" drops the closing 0, and "view state beyond the end"
    // claims 100 bytes where only 3 follow.
    const Case cases[] = {
        {"empty", ""},
        {"no persons chunk", Bytes().raw("REL!").s16(0).data},
        {"no family chunk", persons2},
        {"no persons", Bytes().raw("MANS").s16(0).raw("REL!").s16(0).data},
        {"negative person count", Bytes().raw("MANS").s16(-3).raw("REL!").s16(0).data},
        {"truncated person", Bytes().raw("MANS").s16(1).byte('J').s32(1).byte('A').raw("Ad").data},
        {"truncated count", Bytes().raw("MANS").byte(1).data},
        {"partner position 0", persons2 + Bytes().raw("REL!").s16(1).s16(0).s16(2).s16(0).byte(0).data},
        {"negative partner position", persons2 + Bytes().raw("REL!").s16(1).s16(-1).s16(2).s16(0).byte(0).data},
        {"partner position beyond", persons2 + Bytes().raw("REL!").s16(1).s16(1).s16(3).s16(0).byte(0).data},
        {"same partner twice", persons2 + Bytes().raw("REL!").s16(1).s16(1).s16(1).s16(0).byte(0).data},
        {"partner and child", persons2 + Bytes().raw("REL!").s16(1).s16(1).s16(2).s16(1).s16(2).byte(0).data},
        {"negative child count", persons2 + Bytes().raw("REL!").s16(1).s16(1).s16(2).s16(-1).byte(0).data},
        {"negative family count", persons2 + Bytes().raw("REL!").s16(-1).data},
        {"child of two families",
         Bytes().raw("MANS").s16(5).byte(0).byte(0).byte(0).byte(0).byte(0).raw("RELS").s16(2)
             .s16(1).s16(2).s16(1).s16(5).s16(3).s16(4).s16(1).s16(5).data},
        {"own ancestor",
         Bytes().raw("MANS").s16(4).byte(0).byte(0).byte(0).byte(0).raw("RELS").s16(2)
             .s16(1).s16(2).s16(1).s16(3).s16(3).s16(4).s16(1).s16(1).data},
        {"truncated family tags", couple2.substr(0, couple2.size() - 1)},
        {"unknown field number",
         Bytes().raw("USER").s16(1).byte('B').str("Note").raw("MANS").s16(1).byte('N').s16(1).s16(2).str("x").byte(0)
             .raw("REL!").s16(0).data},
        {"field number 0 twice",
         Bytes().raw("USER").s16(1).byte('B').str("Note").raw("MANS").s16(1).byte('N').s16(1).s16(0).s16(0).str("x")
             .byte(0).raw("REL!").s16(0).data},
        {"negative value count",
         Bytes().raw("MANS").s16(1).byte('N').s16(-1).byte(0).raw("REL!").s16(0).data},
        {"negative user-field count", Bytes().raw("USER").s16(-2).raw("MANS").s16(1).byte(0).raw("REL!").s16(0).data},
        {"participant position 0", couple2 + Bytes().raw("EVEN").s16(1).byte('F').s16(1).s16(0).str("").byte(0).data},
        {"negative participant count", couple2 + Bytes().raw("EVEN").s16(1).byte('F').s16(-1).byte(0).data},
        {"negative event count", couple2 + Bytes().raw("EVEN").s16(-1).data},
        {"truncated event", couple2 + Bytes().raw("EVEN").s16(2).byte('A').str("x").byte(0).data},
        {"current position beyond", couple2 + Bytes().raw("PARM").byte('C').s16(3).byte(0).data},
        {"root position 0", couple2 + Bytes().raw("PARM").byte('D').s16(0).byte(0).data},
        {"negative view-state length", couple2 + Bytes().raw("PARM").byte('J').s16(-5).byte(0).data},
        {"view state beyond the end", couple2 + Bytes().raw("PARM").byte('J').s16(100).raw("abc").data},
        {"truncated parameters", couple2 + Bytes().raw("PARM").byte('C').s16(1).data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GMankind db;
        RecordingView view;
        db.addObserver(&view);
        // addObserver fills the new view, so the log is cleared to see only the load.
        view.calls.clear();
        EXPECT_FALSE(load(db, c.bytes));
        EXPECT_FALSE(db.fileError().empty());
        EXPECT_EQ(db.personCount(), 1);
        EXPECT_EQ(db.familyCount(), 0);
        EXPECT_EQ(db.eventCount(), 0);
        EXPECT_EQ(db.userFieldCount(), 0);
        EXPECT_EQ(db.getCurrentPerson()->getName(), "Adam");
        EXPECT_FALSE(databaseModified);
        ASSERT_GE(view.calls.size(), 5u);
        // A failed load ends with the same clearing that a successful load starts with, followed
        // by a single personAdded for the fresh "Adam".
        const Calls last(view.calls.end() - 5, view.calls.end());
        EXPECT_EQ(last, (Calls{"eventsCleared", "personsCleared", "commitEdits", "userFieldsChanged", "personAdded"}));
        db.removeObserver(&view);
    }
}

TEST(DataFile, AFileWithoutOptionalChunksOpensWithTheFirstPersonCurrent)
{
    GMankind db;
    ASSERT_TRUE(load(db, couple().data + "XY"));  // trailing bytes that are no chunk are ignored
    // Without PARM, both current and root fall back to the first person; without EVEN there is no
    // current event.
    EXPECT_EQ(db.getCurrentPerson(), db.getPersons()[0]);
    EXPECT_EQ(db.getRootPerson(), db.getPersons()[0]);
    EXPECT_EQ(db.getCurrentEvent(), nullptr);
}

TEST(DataFile, AFileTruncatedWhileItIsReadIsRefused)
{
    // The file is read a window at a time: what another program cuts off after the open is missing
    // from a later window, and the load fails as for any truncated file.
    GMankind db;
    for (int k = 0; k < 3000; ++k) {
        ASSERT_TRUE(db.addPartner());
        db.getPersons().back()->setMemo(std::string(200, char('a' + k % 26)));
    }
    // save writes no magic, so it is put in front as in a real file.
    const std::string bytes = std::string(GMankind::magic) + save(db);
    ASSERT_GT(bytes.size(), std::size_t(4 * 64 * 1024));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("truncated-" + std::to_string(getpid()) + ".orf");
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    // Three cuts: none, half the file, and everything but the 4-byte magic.
    for (const std::size_t kept : {bytes.size(), bytes.size() / 2, std::size_t(4)}) {
        SCOPED_TRACE(kept);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(GMankind::checkMagic(in));
        // The file is cut only after the stream is open and the magic has been read.
        std::filesystem::resize_file(path, kept);
        GMankind other;
        // Only the uncut file loads; every cut one leaves the fresh one-person database.
        EXPECT_EQ(other.readFile(in), kept == bytes.size()) << other.fileError();
        EXPECT_EQ(other.personCount(), kept == bytes.size() ? 3001 : 1);
    }
    std::filesystem::remove(path);
}

TEST(DataFile, RefusesWhatTheFormatCannotHoldAndReportsStreamFailures)
{
    GMankind db;
    RecordingView view;
    db.addObserver(&view);
    // The view-state length is stored as a signed 16-bit number, whose largest value is 32767. A
    // state of 32768 characters is refused before anything is written, the message names the
    // length, and the modified flag stays set.
    view.stateToWrite.assign(32768, 'x');
    databaseModified = 1;
    std::ostringstream out;
    EXPECT_FALSE(db.writeFile(out));
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(db.fileError().find("32768"), std::string::npos);
    EXPECT_TRUE(databaseModified);
    view.stateToWrite.assign(32767, 'x');
    EXPECT_TRUE(db.writeFile(out));
    db.removeObserver(&view);

    // A new database has no events, so 32768 events exceed the 16-bit event count.
    for (int k = 0; k < 32768; ++k)
        db.addEvent("", GDate(), GDate(), "", "");
    std::ostringstream tooMany;
    EXPECT_FALSE(db.writeFile(tooMany));
    EXPECT_TRUE(tooMany.str().empty());
    EXPECT_TRUE(databaseModified);
    db.setCurrentEvent(db.getEvents().front());
    // Deleting one brings the count back to 32767, so the failure that follows comes from the
    // stream alone.
    db.deleteCurrentEvent();

    std::ostringstream broken;
    // A stream already marked bad must fail the write and leave the database marked modified.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(db.writeFile(broken));
    EXPECT_TRUE(databaseModified);
}

TEST(DataFile, ChecksTheMagicAndGoesBackWhenItIsNotThere)
{
    std::istringstream good("TREEMANS");
    EXPECT_TRUE(GMankind::checkMagic(good));
    // The magic is the first 4 bytes, and the stream is left just past it.
    EXPECT_EQ(good.tellg(), 4);
    std::istringstream bad("XXTREE");
    bad.seekg(2);
    // Reading starts at the stream's current position, so the magic found after two skipped bytes
    // counts.
    EXPECT_TRUE(GMankind::checkMagic(bad));
    std::istringstream shortFile("TR");
    EXPECT_FALSE(GMankind::checkMagic(shortFile));
    // When the magic is too short or differs, the stream goes back to where it was, here 0, so the
    // bytes can be read as something else.
    EXPECT_EQ(shortFile.tellg(), 0);
    std::istringstream other("RELSxxxx");
    EXPECT_FALSE(GMankind::checkMagic(other));
    EXPECT_EQ(other.tellg(), 0);
}
