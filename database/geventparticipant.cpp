/*
 * Builds and updates an entry's role from a text view passed through cutAtNul.
 */
#include "database/geventparticipant.h"

#include "platform/utf8.h"

GEventParticipant::GEventParticipant(GPerson* person, std::string_view role)
    : person(person), role(cutAtNul(role))
{
}

void GEventParticipant::setRole(std::string_view text)
{
    role = cutAtNul(text);
}
