/*
 * Loads a data file into the GMankind database and replaces whatever the database held. read
 * empties the database, and readAll then reads the chunks in file order through one ByteReader.
 * Each chunk reader creates persons, families and events in the record store as it goes. A person
 * is referred to by its 1-based position, which readPersons also stores as the person's mark, so
 * families, events, the ancestry check and the parameters all resolve persons through personAt.
 * Every check calls fail, which keeps the first message and returns false, and each caller passes
 * that false straight up, so the load stops at the first problem.
 */
#include "database/gdatafilereader.h"

#include "database/bytereader.h"
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/grecordstore.h"
#include "database/progresssteps.h"
#include "database/gperson.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "platform/iresourcelibrary.h"
#include "platform/utf8.h"

#include <algorithm>
#include <istream>
#include <optional>

namespace {

// Resource identifiers passed to loadText for the status-line labels; a reading label is followed
// directly by "j / count".
constexpr int readingPersonsText = 2490;
constexpr int readingFamiliesText = 2492;
constexpr int checkingText = 2497;

// Older files name attached files with '\' between folders.
std::string fileName(std::string_view stored)
{
    // The stored bytes become UTF-8 through utf8FromStoredBytes before every backslash is swapped,
    // so "a\b.jpg" comes back as "a/b.jpg".
    std::string name = utf8FromStoredBytes(stored);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The letter codes and the small numeric codes are accepted side by side, so either form maps to
// the same GPerson value; nothing fails here, and an unrecognised byte just yields sexUnknown.
std::uint8_t sexFromFile(std::uint8_t code)
{
    switch (code) {
    case 'M':
    case 1:
        return GPerson::male;
    case 'W':
    case 'F':
    case 2:
        return GPerson::female;
    default:
        return GPerson::sexUnknown;  // '-' and anything else
    }
}

}  // namespace

std::string_view GDataFileReader::text(std::string_view stored)
{
    // A valid string is returned as the caller's own view without copying. Only invalid input is
    // converted into the member converted, so the next conversion overwrites that view, and a
    // caller that keeps a name across later reads must copy it first, as readUserFields does.
    if (isValidUtf8(stored))
        return stored;
    converted = cp850ToUtf8(stored);
    return converted;
}

std::string_view GDataFileReader::readText(ByteReader& in)
{
    const std::string_view stored = in.readString();
    // When the reader already knows the last string held only ASCII bytes, the UTF-8 check in text
    // is skipped, because ASCII is valid UTF-8 unchanged.
    return in.lastStringWasAscii() ? stored : text(stored);
}

bool GDataFileReader::fail(std::string why)
{
    // Only the first message is kept, so a later, more general message cannot hide the first
    // cause; the false result lets callers write return fail(...).
    if (failure.empty())
        failure = std::move(why);
    return false;
}

GPerson* GDataFileReader::personAt(int position) const
{
    // Positions are 1-based: with five persons, 5 gives persons[4], while 0, 6 or a negative value
    // give nullptr, which every caller turns into a failure.
    return position >= 1 && position <= int(database.persons.size()) ? database.persons[std::size_t(position - 1)] : nullptr;
}

void GDataFileReader::reportProgress(const std::string& label, int j, int count) const
{
    // j is the zero-based index, so with 200 persons the first report shows the label followed by
    // "1 / 200".
    const std::string status = label + std::to_string(j + 1) + " / " + std::to_string(count);
    database.notifyViews([&](GMankindObserver* view) { view->showStatus(status); });
}

bool GDataFileReader::read(std::istream& stream, std::size_t window)
{
    ByteReader in(stream, window);
    // The database is emptied before anything is read, so on a false return it holds whatever was
    // created before the failure, and error() says why.
    database.store->beginDeletingAll();
    database.clearEvents();
    database.clearPersons();
    database.clearUserFields();
    database.store->releaseIfEmpty();
    if (!readAll(in))
        return false;
    // The current and root person are resolved only after readAll has checked both positions, so
    // personAt cannot yield nullptr here. The first event, if any, becomes the current event.
    database.store->loaded();
    database.currentPerson = personAt(currentPosition);
    database.rootPerson = personAt(rootPosition);
    database.currentEvent = database.events.empty() ? nullptr : database.events.front();
    database.notifyViews([&](GMankindObserver* view) {
        view->readViewState(viewState);
        view->personsReloaded(database.persons);
        view->eventsReloaded(database.events);
    });
    // New identifiers exist only in memory until the file is saved again.
    databaseModified = didRenumber ? 1 : 0;
    return true;
}

bool GDataFileReader::readAll(ByteReader& in)
{
    // USER, EVEN and PARM are optional, while MANS and one of RELS or REL! are required. The order
    // matters because families and events refer to persons by position, so MANS must already have
    // been read.
    if (in.expectChunkTag("USER") && !readUserFields(in))
        return false;
    if (!in.expectChunkTag("MANS"))
        return fail("no person chunk");
    if (!readPersons(in))
        return false;
    if (in.expectChunkTag("RELS")) {
        if (!readFamilies(in, false))
            return false;
    } else if (in.expectChunkTag("REL!")) {
        if (!readFamilies(in, true))
            return false;
    } else {
        return fail("no family chunk");
    }
    // Runs once every parent link exists, before events are read and before sorting, so a cycle
    // stops the load early.
    if (!checkAncestry())
        return false;
    if (in.expectChunkTag("EVEN") && !readEvents(in))
        return false;
    sortRelations();

    // checkNumbers runs between a status message and its clearing; its result later decides
    // whether read marks the database as modified.
    const std::string checking = loadText(checkingText);
    database.notifyViews([&](GMankindObserver* view) { view->showStatus(checking); });
    didRenumber = database.checkNumbers();
    database.notifyViews([](GMankindObserver* view) { view->showStatus(std::string()); });

    if (in.expectChunkTag("PARM") && !readParameters(in))
        return false;
    // The defaults of 1 apply when PARM is missing or lacks 'C' or 'D', so even then both
    // positions need a person: an empty person chunk fails here with "outside 1..0".
    if (!personAt(currentPosition) || !personAt(rootPosition))
        return fail("current person " + std::to_string(currentPosition) + " or root "
                    + std::to_string(rootPosition) + " outside 1.." + std::to_string(database.persons.size()));
    return true;
}

bool GDataFileReader::readUserFields(ByteReader& in)
{
    const int count = in.readShort();
    if (count < 0)
        return fail("user-field chunk: count " + std::to_string(count));
    for (int k = 0; k < count; ++k) {
        // Letters 'A'..'D' become types 1..4, so 'C' is added as type 3; a definition with any
        // other letter is read past but not added. The name is copied into a string because
        // readText may return a view into converted.
        const std::uint8_t letter = in.readByte();
        const std::string name(readText(in));
        if (in.failed())
            return fail("user-field chunk: truncated at field " + std::to_string(k + 1));
        if (letter >= 'A' && letter <= 'D')
            database.addUserField(name, letter - 'A' + 1);
    }
    return true;
}

bool GDataFileReader::readPersons(ByteReader& in)
{
    const int count = in.readShort();
    if (count < 0 || in.failed())
        return fail("person chunk: count " + std::to_string(count));
    const std::string label = loadText(readingPersonsText);
    // The reservations use the declared count before any person is read; the store is also told
    // how many bytes remain in the stream.
    database.persons.reserve(std::size_t(count));
    database.store->reserveForFile(count, in.remaining());
    ProgressSteps progress(count);
    for (int j = 0; j < count; ++j) {
        if (progress.isDue(j))
            reportProgress(label, j, count);
        // Each person joins database.persons before its record is read, so a half-read person is
        // part of the database on failure. Its mark j+1 is the position that personAt and
        // checkAncestry rely on.
        auto* person = database.store->newPerson();
        database.persons.push_back(person);
        person->setMark(j + 1);
        if (!readPerson(in, *person)) {
            // The position is put in front of the message from fail, giving for example "person 3:
            // truncated".
            failure = "person " + std::to_string(j + 1) + ": " + failure;
            return false;
        }
        database.lastPid = std::max(database.lastPid, person->getPID());
    }
    return true;
}

bool GDataFileReader::readPerson(ByteReader& in, GPerson& person)
{
    // The truncation check runs after every tag and its value, so a cut-off record fails even when
    // the cut falls on the closing tag. Only a 0 tag that was fully read ends the record with
    // true.
    for (;;) {
        const std::uint8_t tag = in.readByte();
        switch (tag) {
        case 0:
            break;
        case 'J':
            person.setPID(in.readLong());
            break;
        case 'A':
            person.setName(readText(in));
            break;
        case 'B':
            person.setFirstName(readText(in));
            break;
        case 'I':
            person.setSex(sexFromFile(in.readByte()));
            break;
        case 'C':
            person.setBirthPlace(readText(in));
            break;
        case 'H':
            person.setDeathPlace(readText(in));
            break;
        case 'K':
            person.setOccupation(readText(in));
            break;
        case 'L':
            person.setAddress(readText(in));
            break;
        case 'E':
            person.setMemo(readText(in));
            break;
        case 'F':
            // Picture and file names go through fileName rather than readText, so they also get
            // the backslash replacement.
            person.setPicture(fileName(in.readString()));
            break;
        case 'M':
            for (;;) {
                const std::string_view name = in.readString();
                // The list ends on an empty string or when the reader fails; that failure is
                // reported by the check after the switch.
                if (name.empty() || in.failed())
                    break;
                person.addFile(fileName(name));  // beyond 32767 names the rest are dropped
            }
            break;
        case 'D':
            person.setBirthDate(in.readDate());
            break;
        case 'G':
            person.setDeathDate(in.readDate());
            break;
        case 'N':
            if (!readUserValues(in, person))
                return false;
            break;
        default:
            break;  // an unknown tag is one byte
        }
        if (in.failed())
            return fail("truncated");
        if (tag == 0)
            return true;
    }
}

bool GDataFileReader::readUserValues(ByteReader& in, GPerson& person)
{
    const int count = in.readShort();
    if (count < 0)
        return fail("user-value count " + std::to_string(count));
    for (int k = 0; k < count; ++k) {
        // A field number of 0 is an escape: the real number is in the next short, so the bytes 00
        // 00 03 00 select field 3.
        int field = in.readShort();
        if (field == 0)
            field = in.readShort();
        if (in.failed())
            return fail("truncated");
        // The width of a value depends on its field's type: an unknown field cannot be read past.
        if (field < 1 || field > database.userFieldCount())
            return fail("value of field " + std::to_string(field) + ", but "
                        + std::to_string(database.userFieldCount()) + " fields are defined");
        std::optional<GUserValue> value;
        switch (database.userFieldType(field)) {
        case GUserField::yesNoType: {
            const std::uint8_t answer = in.readByte();
            // 'Y' stores 1, 'N' stores 2, and any other byte, such as 'U', stores 0.
            value = GUserValue::yesNo(answer == 'Y' ? 1 : answer == 'N' ? 2 : 0);
            break;
        }
        case GUserField::textType:
            value = GUserValue::text(readText(in));
            break;
        case GUserField::numberType:
            value = GUserValue::number(std::int32_t(in.readLong()));
            break;
        default:
            // Any other field type is read as a 4-byte date.
            value = GUserValue::date(in.readDate());
            break;
        }
        person.setUserValue(value, field);
        if (in.failed())
            return fail("truncated");
    }
    return true;
}

bool GDataFileReader::readFamilies(ByteReader& in, bool withTags)
{
    // withTags is true for REL!, whose records carry a tagged tail after the children; RELS
    // records end with the child list.
    const int count = in.readShort();
    if (count < 0 || in.failed())
        return fail("family chunk: count " + std::to_string(count));
    const std::string label = loadText(readingFamiliesText);
    database.families.reserve(std::size_t(count));
    database.store->reserveFamilies(count);
    ProgressSteps progress(count);
    const auto where = [](int i) { return "family " + std::to_string(i + 1) + ": "; };
    for (int i = 0; i < count; ++i) {
        // Both partner positions are read before the single truncation check, so that check covers
        // a cut in either one.
        const int position1 = in.readShort();
        const int position2 = in.readShort();
        if (progress.isDue(i))
            reportProgress(label, i, count);
        GPerson* partner1 = personAt(position1);
        GPerson* partner2 = personAt(position2);
        if (in.failed())
            return fail(where(i) + "truncated");
        if (!partner1 || !partner2)
            return fail(where(i) + "partner position " + std::to_string(partner1 ? position2 : position1)
                        + " outside 1.." + std::to_string(database.persons.size()));
        if (partner1 == partner2)
            return fail(where(i) + "person " + std::to_string(position1) + " in both partner slots");
        // The number of partnerships per person is capped, and the cap is checked before newFamily
        // adds one more to each partner.
        if (partner1->partnershipCount() >= GPtrArray<GFamily>::maximumCount
            || partner2->partnershipCount() >= GPtrArray<GFamily>::maximumCount)
            return fail(where(i) + "a partner has too many partnerships");
        auto* family = database.store->newFamily(partner1, partner2);
        // The family joins database.families before its children are checked, so a later failure
        // leaves it in the database.
        database.families.push_back(family);

        const int children = in.readShort();
        if (children < 0)
            return fail(where(i) + "child count " + std::to_string(children));
        // Each child position takes 2 bytes, so the reservation never exceeds what the rest of the
        // stream could hold: 30000 children with 100 bytes left reserve 50.
        family->reserveChildren(std::min<int>(children, int(in.remaining() / 2)));
        for (int k = 0; k < children; ++k) {
            const int position = in.readShort();
            GPerson* child = personAt(position);
            if (in.failed())
                return fail(where(i) + "truncated");
            if (!child)
                return fail(where(i) + "child position " + std::to_string(position) + " outside 1.."
                            + std::to_string(database.persons.size()));
            if (child == partner1 || child == partner2)
                return fail(where(i) + "person " + std::to_string(position) + " is partner and child");
            // A person already linked to a parent family cannot be added again; this single parent
            // link is what checkAncestry follows.
            if (child->hasParentFamily())
                return fail(where(i) + "person " + std::to_string(position) + " is a child of two families");
            // Children are added unsorted, and sortRelations orders each family's children once
            // after all chunks are read.
            family->addChildUnsorted(child);
        }
        if (!withTags)
            continue;
        // The tail is read until a 0 tag or a failure, and an unknown tag takes no value byte.
        for (std::uint8_t tag = in.readByte(); tag != 0 && !in.failed(); tag = in.readByte()) {
            switch (tag) {
            case 'D':
                family->setFid(in.readLong());
                break;
            case 'A':
                family->setMarriageDate(in.readDate());
                break;
            case 'B':
                family->setDivorceDate(in.readDate());
                break;
            case 'C':
                family->setMarriagePlace(readText(in));
                break;
            default:
                break;
            }
        }
        if (in.failed())
            return fail(where(i) + "truncated");
        database.lastFid = std::max(database.lastFid, family->getFid());
    }
    return true;
}

bool GDataFileReader::checkAncestry()
{
    // Depth-first over parent links, with the person's position (its mark) indexing the colours.
    enum : std::uint8_t { unvisited, onPath, done };
    // A person is onPath while its ancestors are being explored and done afterwards, so meeting an
    // onPath person again means that a parent chain leads back to it. The explicit stack keeps
    // deep ancestries off the call stack.
    std::vector<std::uint8_t> colour(database.persons.size(), unvisited);
    struct Frame {
        GPerson* person;
        // The partner slot to visit next, 1 or 2; above 2, both parents have been explored.
        int nextSlot;
    };
    std::vector<Frame> stack;
    for (GPerson* start : database.persons) {
        if (colour[std::size_t(start->getMark() - 1)] != unvisited)
            continue;
        colour[std::size_t(start->getMark() - 1)] = onPath;
        stack.push_back({start, 1});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            GFamily* parents = frame.person->getParentFamily();
            // A person without a parent family, or with both parents explored, is finished and
            // popped.
            if (!parents || frame.nextSlot > 2) {
                colour[std::size_t(frame.person->getMark() - 1)] = done;
                stack.pop_back();
                continue;
            }
            GPerson* parent = parents->getPartner(frame.nextSlot++);
            auto& state = colour[std::size_t(parent->getMark() - 1)];
            if (state == onPath)
                return fail("person " + std::to_string(parent->getMark()) + " is their own ancestor");
            // A done parent is skipped, so each person is pushed once overall and the check stays
            // linear in the number of persons.
            if (state == unvisited) {
                state = onPath;
                stack.push_back({parent, 1});
            }
        }
    }
    return true;
}

bool GDataFileReader::readEvents(ByteReader& in)
{
    const int count = in.readShort();
    if (count < 0 || in.failed())
        return fail("event chunk: count " + std::to_string(count));
    database.events.reserve(std::size_t(count));
    database.store->reserveEvents(count);
    for (int k = 0; k < count; ++k) {
        GEvent* event = database.store->newEvent();
        database.events.push_back(event);  // so that a failed load deletes it with the rest
        if (!readEvent(in, *event)) {
            failure = "event " + std::to_string(k + 1) + ": " + failure;
            return false;
        }
    }
    return true;
}

bool GDataFileReader::readEvent(ByteReader& in, GEvent& event)
{
    for (;;) {
        // Tag 0 falls to the default branch here. Because the truncation check comes first, the
        // record ends with true only when its final 0 was actually read.
        const std::uint8_t tag = in.readByte();
        switch (tag) {
        case 'A':
            event.setTitle(readText(in));
            break;
        case 'B':
            event.setFirstDate(in.readDate());
            break;
        case 'C':
            event.setSecondDate(in.readDate());
            break;
        case 'D':
            event.setFirstText(readText(in));
            break;
        case 'E':
            event.setSecondText(readText(in));
            break;
        case 'F': {
            const int count = in.readShort();
            if (count < 0)
                return fail("participant count " + std::to_string(count));
            // A participant takes at least 3 bytes, a 2-byte position and the 0 that ends its
            // role. The reservation is therefore capped at the remaining bytes divided by 3: 1000
            // claimed with 30 bytes left reserves 10.
            event.reserveParticipants(std::min<int>(count, int(in.remaining() / 3)));
            for (int k = 0; k < count; ++k) {
                const int position = in.readShort();
                // The role view is handed to addParticipant before the next readText, so a
                // converted role is still intact when it is used.
                const std::string_view role = readText(in);
                GPerson* person = personAt(position);
                if (in.failed())
                    return fail("truncated");
                if (!person)
                    return fail("participant position " + std::to_string(position) + " outside 1.."
                                + std::to_string(database.persons.size()));
                if (!event.addParticipant(person, role))
                    return fail("person " + std::to_string(position) + " takes part in too many events");
            }
            break;
        }
        default:
            break;
        }
        if (in.failed())
            return fail("truncated");
        if (tag == 0)
            return true;
    }
}

bool GDataFileReader::readParameters(ByteReader& in)
{
    for (;;) {
        // Unlike the other tagged records, an unknown tag here is followed by 2 value bytes that
        // are skipped, so the reader keeps its place.
        const std::uint8_t tag = in.readByte();
        switch (tag) {
        case 0:
            break;
        case 'C':
            currentPosition = in.readShort();
            break;
        case 'D':
            rootPosition = in.readShort();
            break;
        case 'J': {
            const int length = in.readShort();
            if (length < 0)
                return fail("view state length " + std::to_string(length));
            // The view-state bytes go through text, so a state stored in code page 850 arrives as
            // UTF-8; read hands it to the views only after the whole load succeeds.
            viewState = text(in.readBytes(std::size_t(length)));
            break;
        }
        default:
            in.skip(2);
            break;
        }
        if (in.failed())
            return fail("parameter chunk truncated");
        if (tag == 0)
            return true;
    }
}

void GDataFileReader::sortRelations()
{
    // The same order as every person's sortRelations, with each list sorted once.
    for (GFamily* family : database.families)
        family->sortChildren();
    for (GPerson* person : database.persons)
        person->sortPartnerships();
}
