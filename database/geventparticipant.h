#pragma once

#include <string>
#include <string_view>

class GPerson;

// One entry of an event's participant list: a person (not owned) and its role in the event.
class GEventParticipant {
public:
    GEventParticipant(GPerson* person, std::string_view role);

    GPerson* getPerson() const { return person; }
    std::string_view getRole() const { return role; }
    void setRole(std::string_view text);  // cut at a 0 byte

private:
    GPerson* person;
    std::string role;
};
