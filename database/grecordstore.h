#pragma once

#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gperson.h"
#include "database/grecordslab.h"
#include "database/grecordpool.h"

#include <string_view>

// Where one database keeps its records: persons, families and events in slabs, their texts in one
// pool. A loaded file's records lie side by side instead of in 200,000 heap blocks, and replacing
// the database gives the memory back block by block instead of record by record.
class GRecordStore {
public:
    GRecordStore() = default;
    GRecordStore(const GRecordStore&) = delete;
    GRecordStore& operator=(const GRecordStore&) = delete;

    GRecordPool& recordPool() { return pool; }

    GPerson* newPerson(std::string_view surname = {}) { return persons.create(pool, surname); }
    GFamily* newFamily() { return families.create(pool); }
    GFamily* newFamily(GPerson* partner1, GPerson* partner2) { return families.create(pool, partner1, partner2); }
    GFamily* newFamily(GPerson* child, GPerson* partner1, GPerson* partner2)
    {
        return families.create(pool, child, partner1, partner2);
    }
    GEvent* newEvent() { return events.create(pool); }

    void destroy(GPerson* person) { persons.destroy(person); }
    void destroy(GFamily* family) { families.destroy(family); }
    void destroy(GEvent* event) { events.destroy(event); }

    // A file of that many bytes is loaded, starting with that many persons: its first block takes
    // them, and as a rule all that follows. Texts take about 1.1 times their bytes in the file (length,
    // 0 byte, whole grains); families, events and the records' lists less than half as much again.
    // What a load leaves untouched goes back with loaded().
    void reserveForFile(int personCount, std::size_t fileBytes)
    {
        persons.reserve(std::size_t(personCount));
        pool.reserve(GRecordSlab<GPerson>::bytesFor(std::size_t(personCount)) + fileBytes * 2);
    }
    void loaded() { pool.trim(); }
    // Sizes the next blocks from the counts a file announces.
    void reserveFamilies(int count) { families.reserve(std::size_t(count)); }
    void reserveEvents(int count) { events.reserve(std::size_t(count)); }

    // Every record is about to be deleted and the blocks given back: no text need go back alone.
    void beginDeletingAll() { pool.discardReleases(); }
    // Once no record is left, every block goes back to the system.
    void releaseIfEmpty()
    {
        if (persons.liveCount() != 0 || families.liveCount() != 0 || events.liveCount() != 0) {
            pool.keepReleases();  // an import still holds records: their texts must be reusable
            return;
        }
        persons.clear();
        families.clear();
        events.clear();
        pool.clear();
    }

private:
    GRecordPool pool;  // before the slabs, which take their blocks from it
    GRecordSlab<GPerson> persons{pool};
    GRecordSlab<GFamily> families{pool};
    GRecordSlab<GEvent> events{pool};
};
