/*
 * Writes the whole database in the layout that GDataFileReader reads back, after the views commit
 * pending edits and hand over their saved state. write first checks with fitsTheFormat that every
 * count and the view state fit signed 16-bit fields and that every partner, current and root
 * person exists; a database that does not pass produces no bytes. Persons are written first and
 * numbered through their marks. Families, events and the current and root person are then written
 * as those positions. Each record ends with a 0 byte, and empty strings and unset dates are left
 * out together with their tags.
 */
#include "database/gdatafilewriter.h"

#include "database/bytewriter.h"
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/progresssteps.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "platform/iresourcelibrary.h"

#include <ostream>
#include <string_view>

namespace {

// Resource identifiers passed to loadText for the progress labels.
constexpr int writingPersonsText = 2494;
constexpr int writingFamiliesText = 2495;
constexpr int writingEventsText = 2496;
constexpr std::size_t formatLimit = 32767;  // counts and positions are signed 16-bit

void writeTaggedString(ByteWriter& out, char tag, std::string_view text)
{
    // An empty string or an unset date is omitted together with its tag, so on reading the field
    // keeps its default.
    if (text.empty())
        return;
    out.writeByte(std::uint8_t(tag));
    out.writeString(text);
}

void writeTaggedDate(ByteWriter& out, char tag, GDate date)
{
    if (!date.isSet())
        return;
    out.writeByte(std::uint8_t(tag));
    out.writeDate(date);
}

std::int16_t positionOf(const GPerson* person)
{
    // write sets the marks of the listed persons to 1..count before any position is written, and
    // fitsTheFormat caps that count at 32767, so such a mark fits the signed 16-bit position.
    return std::int16_t(person->getMark());
}

}  // namespace

bool GDataFileWriter::write(std::ostream& out)
{
    std::string viewState;
    database.notifyViews([&](GMankindObserver* view) {
        view->commitEdits();
        view->writeViewState(viewState);
    });
    // All checks run before the ByteWriter is created, so a failure leaves the stream untouched
    // and the reason in failure.
    if (!fitsTheFormat(viewState))
        return false;

    const std::string personsLabel = loadText(writingPersonsText);
    const std::string familiesLabel = loadText(writingFamiliesText);
    const std::string eventsLabel = loadText(writingEventsText);
    ByteWriter bytes(out);
    // USER appears only when fields are defined, which the reader accepts because it treats the
    // chunk as optional.
    if (database.userFieldCount() > 0)
        writeUserFields(bytes);

    const auto& persons = database.getPersons();
    bytes.writeBytes("MANS");
    bytes.writeShort(std::int16_t(persons.size()));
    ProgressSteps personsProgress(int(persons.size()));
    int k = 0;
    for (GPerson* person : persons) {
        // k is incremented first, so progress and marks both run 1..n; with 200 persons the last
        // status ends in "200 / 200".
        if (personsProgress.isDue(++k))
            reportProgress(personsLabel, k, int(persons.size()));
        person->setMark(k);  // every later reference to the person is its position
        writePerson(bytes, *person);
    }

    const auto& families = database.getFamilies();
    bytes.writeBytes("REL!");
    bytes.writeShort(std::int16_t(families.size()));
    ProgressSteps familiesProgress(int(families.size()));
    k = 0;
    for (const GFamily* family : families) {
        if (familiesProgress.isDue(++k))
            reportProgress(familiesLabel, k, int(families.size()));
        writeFamily(bytes, *family);
    }

    const auto& events = database.getEvents();
    bytes.writeBytes("EVEN");
    bytes.writeShort(std::int16_t(events.size()));
    ProgressSteps eventsProgress(int(events.size()));
    k = 0;
    for (const GEvent* event : events) {
        if (eventsProgress.isDue(++k))
            reportProgress(eventsLabel, k, int(events.size()));
        writeEvent(bytes, *event);
    }

    bytes.writeBytes("PARM");
    bytes.writeByte('C');
    bytes.writeShort(positionOf(database.getCurrentPerson()));
    bytes.writeByte('D');
    bytes.writeShort(positionOf(database.getRootPerson()));
    // The current and root person are always written, and the view state only when it is
    // non-empty; its length was already checked against 32767.
    if (!viewState.empty()) {
        bytes.writeByte('J');
        bytes.writeShort(std::int16_t(viewState.size()));
        bytes.writeBytes(viewState);
    }
    bytes.writeByte(0);

    // Buffered bytes are pushed into the stream before its state is checked, so a write error
    // anywhere shows up in out.good().
    bytes.flush();
    out.flush();
    if (!out.good()) {
        failure = "the data could not be written";
        return false;
    }
    return true;
}

bool GDataFileWriter::fitsTheFormat(const std::string& viewState)
{
    // Sets failure and returns true when a count exceeds 32767; for example, 40000 persons give
    // "the database has 40000 persons; a data file holds at most 32767".
    const auto tooMany = [&](std::size_t count, std::string_view what) {
        if (count <= formatLimit)
            return false;
        failure = "the database has " + std::to_string(count) + " " + std::string(what) + "; a data file holds at most 32767";
        return true;
    };
    if (tooMany(database.getPersons().size(), "persons") || tooMany(database.getFamilies().size(), "families")
        || tooMany(database.getEvents().size(), "events")
        || tooMany(std::size_t(database.userFieldCount()), "user fields"))
        return false;
    if (viewState.size() > formatLimit) {
        failure = "the windows' saved state has " + std::to_string(viewState.size())
            + " bytes; a data file holds at most 32767";
        return false;
    }
    // positionOf dereferences both persons, so a missing current or root person must stop the
    // write here.
    if (!database.getCurrentPerson() || !database.getRootPerson()) {
        failure = "the database has no current or root person";
        return false;
    }
    for (const GFamily* family : database.getFamilies()) {
        // Both partner positions are written for every family, so a family without a partner
        // cannot be written.
        if (!family->getPartner(1) || !family->getPartner(2)) {
            failure = "family " + std::to_string(family->getFid()) + " lacks a partner";
            return false;
        }
        if (tooMany(std::size_t(family->childCount()), "children in one family"))
            return false;
    }
    for (const GEvent* event : database.getEvents())
        if (tooMany(std::size_t(event->participantCount()), "participants of one event"))
            return false;
    return true;
}

void GDataFileWriter::writeUserFields(ByteWriter& out) const
{
    out.writeBytes("USER");
    out.writeShort(std::int16_t(database.userFieldCount()));
    for (int i = 1; i <= database.userFieldCount(); ++i) {
        // Types 1..4 become letters 'A'..'D', the inverse of the mapping in readUserFields.
        out.writeByte(std::uint8_t('A' + database.userFieldType(i) - 1));
        out.writeString(database.userFieldName(i));
    }
}

void GDataFileWriter::writePerson(ByteWriter& out, const GPerson& person) const
{
    // The PID is always written, so the reader's lastPid sees every person.
    out.writeByte('J');
    out.writeLong(person.getPID());
    writeTaggedString(out, 'A', person.getName());
    writeTaggedString(out, 'B', person.getFirstName());
    // A sex of 0 is omitted and is never written as a code.
    if (person.getSex() != 0) {
        out.writeByte('I');
        out.writeByte(person.getSex());
    }
    writeTaggedString(out, 'C', person.getBirthPlace());
    writeTaggedString(out, 'H', person.getDeathPlace());
    writeTaggedString(out, 'K', person.getOccupation());
    writeTaggedString(out, 'L', person.getAddress());
    writeTaggedString(out, 'E', person.getMemo());
    writeTaggedString(out, 'F', person.getPicture());

    // An empty name would end the list early and the rest of the file would be misread.
    bool anyFile = false;
    for (int i = 1; i <= person.fileCount(); ++i) {
        const std::string_view file = person.getFile(i);
        if (file.empty())
            continue;
        if (!anyFile)
            out.writeByte('M');
        anyFile = true;
        out.writeString(file);
    }
    if (anyFile)
        out.writeByte(0);

    writeTaggedDate(out, 'D', person.getBirthDate());
    writeTaggedDate(out, 'G', person.getDeathDate());

    // Only values that a reader can take back: a defined field, in the form of its type.
    const int fields = std::min(person.userValueCount(), database.userFieldCount());
    // The count comes before the values, so values are counted in a first pass and written in a
    // second. Both passes use the same bound, fields, so the count always matches the entries
    // written.
    int present = 0;
    for (int i = 1; i <= fields; ++i)
        present += person.getUserValue(i).has_value();
    // A person without values just ends the record; both paths finish with the 0 tag.
    if (present == 0) {
        out.writeByte(0);
        return;
    }
    out.writeByte('N');
    out.writeShort(std::int16_t(present));
    for (int i = 1; i <= fields; ++i) {
        const std::optional<GUserValue> value = person.getUserValue(i);
        if (!value)
            continue;
        // Field numbers are written directly, never with the 0 escape that the reader also
        // accepts.
        out.writeShort(std::int16_t(i));
        switch (database.userFieldType(i)) {
        case GUserField::yesNoType: {
            const int code = value->getAnswer();
            // Answer 1 gives 'Y' and 2 gives 'N'; anything else gives 'U', which the reader maps
            // back to 0.
            out.writeByte(code == 1 ? 'Y' : code == 2 ? 'N' : 'U');
            break;
        }
        case GUserField::textType:
            out.writeString(value->getText());
            break;
        case GUserField::numberType:
            // The signed number is written as its 32-bit pattern, and the reader casts it back to
            // int32_t.
            out.writeLong(std::uint32_t(value->getNumber()));
            break;
        default:
            out.writeDate(value->getDate());
            break;
        }
    }
    out.writeByte(0);
}

void GDataFileWriter::writeFamily(ByteWriter& out, const GFamily& family) const
{
    // The untagged head comes first. The 'D' tag with the Fid is always written, and the tail ends
    // with 0, the REL! form.
    out.writeShort(positionOf(family.getPartner(1)));
    out.writeShort(positionOf(family.getPartner(2)));
    out.writeShort(std::int16_t(family.childCount()));
    for (const GPerson* child : family.getChildren())
        out.writeShort(positionOf(child));
    out.writeByte('D');
    out.writeLong(family.getFid());
    writeTaggedDate(out, 'A', family.getMarriageDate());
    writeTaggedDate(out, 'B', family.getDivorceDate());
    writeTaggedString(out, 'C', family.getMarriagePlace());
    out.writeByte(0);
}

void GDataFileWriter::writeEvent(ByteWriter& out, const GEvent& event) const
{
    writeTaggedString(out, 'A', event.getTitle());
    writeTaggedDate(out, 'B', event.getFirstDate());
    writeTaggedDate(out, 'C', event.getSecondDate());
    writeTaggedString(out, 'D', event.getFirstText());
    writeTaggedString(out, 'E', event.getSecondText());
    if (event.participantCount() > 0) {
        out.writeByte('F');
        out.writeShort(std::int16_t(event.participantCount()));
        for (int i = 1; i <= event.participantCount(); ++i) {
            // Participant positions are the marks set in the person loop of write.
            out.writeShort(positionOf(event.participantAt(i)));
            out.writeString(event.roleAt(i));
        }
    }
    out.writeByte(0);
}

void GDataFileWriter::reportProgress(const std::string& label, int k, int count) const
{
    // k is already 1-based here, so it is shown as it stands.
    const std::string status = label + std::to_string(k) + " / " + std::to_string(count);
    database.notifyViews([&](GMankindObserver* view) { view->showStatus(status); });
}
