#pragma once

#include "database/gdate.h"
#include "database/geventparticipant.h"
#include "database/gpoolallocator.h"
#include "database/gptrarray.h"
#include "database/grecordpool.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GPerson;

// A dated happening in which persons take part, each with a role: a title, two dates, two texts and
// the ordered participants. The event and its participants are linked both ways (the person lists
// the event among its events); every operation here changes both sides together. The database
// creates, owns and deletes events. Setters stamp the event (touch), also when nothing changes.
class GEvent {
public:
    // An event whose texts live in the given pool (its database's); without one, on the heap.
    GEvent() : GEvent(GRecordPool::standalone()) {}
    explicit GEvent(GRecordPool& pool);
    // Every participant leaves the event (the person's event list loses it) and is deleted.
    ~GEvent();
    GEvent(const GEvent&) = delete;
    GEvent& operator=(const GEvent&) = delete;

    // A number that no other event of this run has had: an address may be reused after a delete.
    std::uint64_t getSerial() const { return serial; }

    void touch();
    bool isChangedInCurrentBatch() const;
    int getStamp() const { return stamp; }

    void setTitle(std::string_view text);
    void setFirstDate(GDate date);
    void setSecondDate(GDate date);
    void setFirstText(std::string_view text);
    void setSecondText(std::string_view text);
    std::string_view getTitle() const { return GRecordPool::view(title); }
    GDate getFirstDate() const { return firstDate; }
    GDate getSecondDate() const { return secondDate; }
    std::string_view getFirstText() const { return GRecordPool::view(firstText); }
    std::string_view getSecondText() const { return GRecordPool::view(secondText); }

    // Participants, positions 1 to participantCount. A person may take part more than once.
    // False (and no change) when either list is full.
    bool addParticipant(GPerson* person, std::string_view role);
    void reserveParticipants(int count);  // room for that many, when the count is known ahead
    void removeParticipantAt(int i);       // touch, then remove entry i when it exists
    void removeParticipant(GPerson* person);  // its first entry; nothing (no stamp) when absent
    void swapParticipants(int i, int j);   // touch, then exchange when both exist
    void setRoleAt(int i, std::string_view role);  // touch, then set when entry i exists
    void setRoleOf(GPerson* person, std::string_view role);  // first entry; nothing when absent
    int participantCount() const { return int(participants.size()); }
    GPerson* participantAt(int i) const;  // null when there is no entry i
    // A role's view lasts until that entry's role changes or the entry is removed.
    std::string_view roleAt(int i) const;  // empty when there is no entry i
    std::string_view roleOf(const GPerson* person) const;  // empty when the person does not take part
    int findParticipant(const GPerson* person) const;  // position of the first entry, 0 when absent

private:
    GRecordPool* pool;
    const char* title = GRecordPool::empty();  // texts of the pool, 0-terminated; never null
    const char* firstText = GRecordPool::empty();
    const char* secondText = GRecordPool::empty();
    GDate firstDate;
    GDate secondDate;
    int stamp = 0;
    std::uint64_t serial;
    // By value: one block for the whole list, in the pool. At most 32767 entries, as the data file
    // counts them.
    std::vector<GEventParticipant, GPoolAllocator<GEventParticipant>> participants;
};
