#include "database/gevent.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/utf8.h"

GEvent::~GEvent()
{
    for (GEventParticipant* participant : participants) {
        participant->getPerson()->removeEvent(this);
        delete participant;
    }
}

void GEvent::touch()
{
    stamp = changeBatch.load(std::memory_order_relaxed);
    eventsTouched.store(1, std::memory_order_relaxed);
}

bool GEvent::isChangedInCurrentBatch() const
{
    return stamp == changeBatch.load(std::memory_order_relaxed);
}

void GEvent::setTitle(std::string_view text)
{
    touch();
    title = cutAtNul(text);
}

void GEvent::setFirstDate(GDate date)
{
    touch();
    firstDate = date;
}

void GEvent::setSecondDate(GDate date)
{
    touch();
    secondDate = date;
}

void GEvent::setFirstText(std::string_view text)
{
    touch();
    firstText = cutAtNul(text);
}

void GEvent::setSecondText(std::string_view text)
{
    touch();
    secondText = cutAtNul(text);
}

bool GEvent::addParticipant(GPerson* person, std::string_view role)
{
    if (!person || participants.count() >= GPtrArray<GEventParticipant>::maximumCount
        || person->eventCount() >= GPtrArray<GEvent>::maximumCount)
        return false;
    touch();
    participants.append(new GEventParticipant(person, role));
    person->addEvent(this);
    return true;
}

void GEvent::removeParticipantAt(int i)
{
    touch();
    GEventParticipant* participant = participants.at(i);
    if (!participant)
        return;
    participant->getPerson()->removeEvent(this);
    delete participant;
    participants.removeAt(i);
}

int GEvent::findParticipant(const GPerson* person) const
{
    for (int i = 1; i <= participants.count(); ++i)
        if (participants.at(i)->getPerson() == person)
            return i;
    return 0;
}

void GEvent::removeParticipant(GPerson* person)
{
    if (const int i = findParticipant(person))
        removeParticipantAt(i);
}

void GEvent::swapParticipants(int i, int j)
{
    touch();
    participants.swap(i, j);
}

void GEvent::setRoleAt(int i, std::string_view role)
{
    touch();
    if (GEventParticipant* participant = participants.at(i))
        participant->setRole(role);
}

void GEvent::setRoleOf(GPerson* person, std::string_view role)
{
    if (const int i = findParticipant(person))
        setRoleAt(i, role);
}

GPerson* GEvent::participantAt(int i) const
{
    const GEventParticipant* participant = participants.at(i);
    return participant ? participant->getPerson() : nullptr;
}

std::string GEvent::roleAt(int i) const
{
    const GEventParticipant* participant = participants.at(i);
    return participant ? participant->getRole() : std::string();
}

std::string GEvent::roleOf(const GPerson* person) const
{
    return roleAt(findParticipant(person));
}
