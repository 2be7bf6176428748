/*
 * Keeps an event's texts, dates and participant list, with each participant change mirrored on the
 * person side through addEvent and removeEvent. Each role text is held in the event's pool until
 * its entry or the event goes. Setters call touch, which stamps the event with the current change
 * batch and raises eventsTouched for the database's endChange to see.
 */
#include "database/gevent.h"

#include "database/gmankind.h"
#include "database/gperson.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr std::size_t maximumParticipants = 32767;

std::atomic<std::uint64_t> lastSerial{0};   // events are made on the GUI, worker and script threads

}  // namespace

// fetch_add hands back the previous count, so the first event gets serial 1 and none gets 0.
GEvent::GEvent(GRecordPool& pool)
    : pool(&pool), serial(lastSerial.fetch_add(1, std::memory_order_relaxed) + 1),
      participants(GPoolAllocator<GEventParticipant>(pool))
{
}

GEvent::~GEvent()
{
    for (const GEventParticipant& participant : participants) {
        // Each person drops this event while both still exist, and each role text goes back to the
        // pool.
        participant.getPerson()->removeEvent(this);
        pool->release(participant.storedRole());
    }
    for (const char* text : {title, firstText, secondText})
        pool->release(text);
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
    title = pool->replace(title, text);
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
    firstText = pool->replace(firstText, text);
}

void GEvent::setSecondText(std::string_view text)
{
    touch();
    secondText = pool->replace(secondText, text);
}

bool GEvent::addParticipant(GPerson* person, std::string_view role)
{
    // Checked before touch, so a refused add leaves the stamp and both lists as they were.
    if (!person || participants.size() >= maximumParticipants
        || person->eventCount() >= GPtrArray<GEvent>::maximumCount)
        return false;
    touch();
    participants.emplace_back(person, pool->store(role));
    person->addEvent(this);
    return true;
}

void GEvent::reserveParticipants(int count)
{
    // Zero or a negative count reserves nothing; a larger count is capped at the participant
    // limit.
    if (count > 0)
        participants.reserve(std::min(std::size_t(count), maximumParticipants));
}

void GEvent::removeParticipantAt(int i)
{
    touch();
    if (i < 1 || i > participantCount())
        return;
    // Copied before erase, because erase invalidates the element; the person and role are then
    // unlinked through the copy.
    const GEventParticipant gone = participants[std::size_t(i - 1)];
    participants.erase(participants.begin() + (i - 1));
    gone.getPerson()->removeEvent(this);
    pool->release(gone.storedRole());
}

int GEvent::findParticipant(const GPerson* person) const
{
    // Positions are 1-based, so 0 can mean absent; roleOf passes that 0 on to roleAt, which
    // returns an empty view.
    for (std::size_t k = 0; k < participants.size(); ++k)
        if (participants[k].getPerson() == person)
            return int(k + 1);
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
    if (i >= 1 && i <= participantCount() && j >= 1 && j <= participantCount())
        std::swap(participants[std::size_t(i - 1)], participants[std::size_t(j - 1)]);
}

void GEvent::setRoleAt(int i, std::string_view role)
{
    touch();
    if (i < 1 || i > participantCount())
        return;
    GEventParticipant& participant = participants[std::size_t(i - 1)];
    // replace hands back the pool's text for the new role, which becomes the entry's stored role.
    participant.setStoredRole(pool->replace(participant.storedRole(), role));
}

void GEvent::setRoleOf(GPerson* person, std::string_view role)
{
    if (const int i = findParticipant(person))
        setRoleAt(i, role);
}

GPerson* GEvent::participantAt(int i) const
{
    return i >= 1 && i <= participantCount() ? participants[std::size_t(i - 1)].getPerson() : nullptr;
}

std::string_view GEvent::roleAt(int i) const
{
    if (i < 1 || i > participantCount())
        return {};
    return participants[std::size_t(i - 1)].getRole();
}

std::string_view GEvent::roleOf(const GPerson* person) const
{
    return roleAt(findParticipant(person));
}
