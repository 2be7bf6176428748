// The data file operations of GMankind; the format itself is described above GDataFileReader.

#include "database/bytereader.h"
#include "database/gdatafilereader.h"
#include "database/gdatafilewriter.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace {

// Marks every record whose identifier is 0 or repeats one earlier in sequence order.
template <class Record>
std::vector<bool> identifierProblems(const std::vector<Record*>& records, std::uint32_t (Record::*identifier)() const)
{
    // One flag per record, at the record's own position in sequence order.
    std::vector<bool> problem(records.size(), false);
    std::uint32_t highest = 0;
    for (const Record* record : records)
        highest = std::max(highest, (record->*identifier)());
    // Example: 100 records with a highest identifier of 1424 use a table of 1425 flags. A highest
    // identifier near 2^31 sorts instead, so the table never grows far beyond the record count.
    if (highest <= 4 * records.size() + 1024) {
        // Identifiers handed out by this program are dense: a table beats sorting.
        std::vector<bool> seen(std::size_t(highest) + 1, false);
        for (std::size_t k = 0; k < records.size(); ++k) {
            const std::uint32_t id = (records[k]->*identifier)();
            // The first occurrence in sequence order keeps its identifier; every later repeat is
            // flagged, and so is every 0.
            problem[k] = id == 0 || seen[id];
            seen[id] = true;
        }
        return problem;
    }
    std::vector<std::pair<std::uint32_t, std::size_t>> sorted;
    sorted.reserve(records.size());
    for (std::size_t k = 0; k < records.size(); ++k)
        sorted.emplace_back((records[k]->*identifier)(), k);
    // Pairs sort by identifier, then by index, so among equal identifiers the earliest record
    // stays unflagged, as on the table path.
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k)
        if (sorted[k].first == 0 || (k > 0 && sorted[k].first == sorted[k - 1].first))
            problem[sorted[k].second] = true;
    return problem;
}

}  // namespace

bool GMankind::writeFile(std::ostream& out)
{
    GDataFileWriter writer(*this);
    const bool written = writer.write(out);
    // Copied on success too, so the error from an earlier failure does not remain.
    lastFileError = writer.error();
    if (written)
        databaseModified = 0;
    return written;
}

bool GMankind::readFile(std::istream& in)
{
    return readFile(in, ByteReader::defaultWindow);
}

bool GMankind::readFile(std::istream& in, std::size_t readWindow)
{
    GDataFileReader reader(*this);
    if (reader.read(in, readWindow)) {
        lastFileError.clear();
        return true;
    }
    // Taken from the reader before newDatabase replaces what it partly built.
    lastFileError = reader.error();
    newDatabase();
    return false;
}

bool GMankind::checkMagic(std::istream& in)
{
    char bytes[4] = {};
    const auto start = in.tellg();
    if (in.read(bytes, 4) && std::string_view(bytes, 4) == magic)
        return true;
    // A short read sets failbit, and seekg does nothing while it is set, so it must be cleared
    // first.
    in.clear();
    in.seekg(start);  // back to exactly where the magic was looked for
    return false;
}

bool GMankind::checkNumbers()
{
    // The question is asked at most once per call, and its answer covers persons and families
    // alike.
    enum class Answer { notAsked, yes, no } answer = Answer::notAsked;
    const auto ask = [&](RenumberSubject subject) {
        if (answer == Answer::notAsked)
            answer = !renumberQuestion || renumberQuestion(subject) ? Answer::yes : Answer::no;
        return answer == Answer::yes;
    };

    bool renumbered = false;
    const std::vector<bool> personProblems = identifierProblems(persons, &GPerson::getPID);
    for (std::size_t k = 0; k < persons.size(); ++k) {
        if (!personProblems[k])
            continue;
        if (!ask(RenumberSubject::persons))
            return false;  // "no" leaves persons and families as they are
        // Problem records are first set to 0 and only then given new numbers, so every flagged
        // record gets a fresh PID from nextPid. Example: PIDs 5, 5, 0 keep the first 5 and
        // renumber the other two.
        persons[k]->setPID(0);
        renumbered = true;
    }
    if (renumbered)
        for (GPerson* person : persons)
            if (person->getPID() == 0)
                person->setPID(nextPid());

    bool familiesRenumbered = false;
    const std::vector<bool> familyProblems = identifierProblems(families, &GFamily::getFid);
    for (std::size_t k = 0; k < families.size(); ++k) {
        if (!familyProblems[k])
            continue;
        // "No" here keeps the persons already renumbered but leaves every family identifier as it
        // is.
        if (!ask(RenumberSubject::families))
            break;
        families[k]->setFid(0);
        familiesRenumbered = true;
    }
    if (familiesRenumbered)
        for (GFamily* family : families)
            if (family->getFid() == 0)
                family->setFid(nextFid());

    renumbered = renumbered || familiesRenumbered;
    if (renumbered)
        databaseModified = 1;
    return renumbered;
}
