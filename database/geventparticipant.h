#pragma once

#include "database/grecordpool.h"

#include <string_view>

class GPerson;

// One entry of an event's participant list: a person (not owned) and its role in the event. The
// role is a text of the event's pool; the event stores and gives it back, so that an entry may be
// copied and moved about freely within the list.
class GEventParticipant {
public:
    GEventParticipant(GPerson* person, const char* role) : person(person), role(role) {}

    GPerson* getPerson() const { return person; }
    std::string_view getRole() const { return GRecordPool::view(role); }
    const char* storedRole() const { return role; }
    void setStoredRole(const char* text) { role = text; }

private:
    GPerson* person;
    const char* role;
};
