/*
 * Implements the person record. Its texts are pool strings that the setters swap through
 * pool->replace, and every setter first stamps the person with the current change batch.
 * User-field values live in blocks of the same pool, and their text values are pool texts too.
 * Partnership queries and setters work through the person's families and stamp both partners. The
 * sort functions reorder partnerships and children after a batch.
 */
#include "database/gperson.h"

#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/guserfield.h"
#include "database/sortedlist.h"

#include <new>

// Only the surname is stored; the other texts stay at the pool's empty text.
GPerson::GPerson(GRecordPool& pool, std::string_view surname) : pool(&pool), name(pool.store(surname))
{
}

GPerson::~GPerson()
{
    for (const char* text : {name, firstName, birthPlace, deathPlace, occupation, address, memo, picture})
        pool->release(text);
    for (const char* file : files)
        pool->release(file);
    files.removeAll(*pool);
    for (GUserValue* value : userValues)
        dropValue(value);
    userValues.removeAll(*pool);
    partnerships.removeAll(*pool);
    events.removeAll(*pool);
}

void GPerson::touch()
{
    // Also raises the shared personsTouched flag; relaxed ordering, because only the values are
    // read.
    stamp = changeBatch.load(std::memory_order_relaxed);
    personsTouched.store(1, std::memory_order_relaxed);
}

bool GPerson::isChangedInCurrentBatch() const
{
    return stamp == changeBatch.load(std::memory_order_relaxed);
}

void GPerson::setName(std::string_view text)
{
    touch();
    name = pool->replace(name, text);
}

void GPerson::setFirstName(std::string_view text)
{
    touch();
    firstName = pool->replace(firstName, text);
}

void GPerson::setBirthPlace(std::string_view text)
{
    touch();
    birthPlace = pool->replace(birthPlace, text);
}

void GPerson::setDeathPlace(std::string_view text)
{
    touch();
    deathPlace = pool->replace(deathPlace, text);
}

void GPerson::setOccupation(std::string_view text)
{
    touch();
    occupation = pool->replace(occupation, text);
}

void GPerson::setAddress(std::string_view text)
{
    touch();
    address = pool->replace(address, text);
}

void GPerson::setMemo(std::string_view text)
{
    touch();
    memo = pool->replace(memo, text);
}

void GPerson::setPicture(std::string_view text)
{
    touch();
    picture = pool->replace(picture, text);
}

void GPerson::setBirthDate(GDate date)
{
    touch();
    birthDate = date;
}

void GPerson::setDeathDate(GDate date)
{
    touch();
    deathDate = date;
}

void GPerson::setSex(std::uint8_t newSex)
{
    touch();
    sex = newSex;
}

// "Anna ~Maria Luise" gives "Maria": the tilde is at 5, so start is 6, and the blank at 11 gives a
// length of 5; without a blank after it the rest is taken.
std::string GPerson::getCallName() const
{
    const std::string_view first = GRecordPool::view(firstName);
    const auto tilde = first.find('~');
    if (tilde == std::string_view::npos)
        return std::string(first);
    const auto start = tilde + 1;
    const auto blank = first.find(' ', start);
    return std::string(first.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
}

std::string GPerson::getDisplayName() const
{
    const std::string callName = getCallName();
    const std::string_view surname = GRecordPool::view(name);
    // E.g. "Meyer,Maria", with no blank after the comma.
    return callName.empty() ? std::string(surname) : std::string(surname).append(1, ',').append(callName);
}

std::string GPerson::getPartnerName(int i) const
{
    const GFamily* family = partnerships.at(i);
    const GPerson* other = family ? family->getOtherPartner(this) : nullptr;
    if (!other)
        return {};
    const std::string callName = other->getCallName();
    return callName.empty() ? std::string(other->getName()) : callName + ' ' + std::string(other->getName());
}

void GPerson::addFile(std::string_view fileName)
{
    // The person is stamped even when the list is full and nothing is added.
    touch();
    if (files.count() >= GPtrArray<const char>::maximumCount)
        return;
    files.append(pool->store(fileName), *pool);
}

std::string_view GPerson::getFile(int i) const
{
    const char* file = files.at(i);
    return file ? GRecordPool::view(file) : std::string_view();
}

void GPerson::clearFiles()
{
    touch();
    for (const char* file : files)
        pool->release(file);
    files.removeAll(*pool);
}

bool GPerson::addPartnership(GFamily* family)
{
    return partnerships.append(family, *pool);
}

void GPerson::removePartnership(GFamily* family)
{
    partnerships.removeAt(partnerships.find(family));
}

GFamily* GPerson::getPartnership(int i, bool fromEnd) const
{
    // With 3 partnerships, fromEnd and i = 1 gives position 3.
    return partnerships.at(fromEnd ? partnerships.count() + 1 - i : i);
}

bool GPerson::isPartnerOf(const GPerson* person) const
{
    // A null person is never a partner, so the answer is then false.
    for (const GFamily* family : partnerships)
        if (person && family->getOtherPartner(this) == person)
            return true;
    return false;
}

int GPerson::childCount(int i) const
{
    const GFamily* family = partnerships.at(i);
    return family ? family->childCount() : 0;
}

bool GPerson::hasChildIn(const GPerson* person, int i) const
{
    const GFamily* family = partnerships.at(i);
    return family && family->hasChild(person);
}

bool GPerson::hasChildren() const
{
    for (const GFamily* family : partnerships)
        if (family->childCount() > 0)
            return true;
    return false;
}

GDate GPerson::getMarriageDate(int i) const
{
    const GFamily* family = partnerships.at(i);
    return family ? family->getMarriageDate() : GDate();
}

std::string_view GPerson::getMarriagePlace(int i) const
{
    const GFamily* family = partnerships.at(i);
    return family ? family->getMarriagePlace() : std::string_view();
}

GDate GPerson::getDivorceDate(int i) const
{
    const GFamily* family = partnerships.at(i);
    return family ? family->getDivorceDate() : GDate();
}

namespace {

// The stamp of a partnership lives on both partners.
void touchPartners(GPerson* self, GFamily* family)
{
    self->touch();
    if (GPerson* other = family->getOtherPartner(self))
        other->touch();
}

}  // namespace

void GPerson::setMarriageDate(int i, GDate date)
{
    if (GFamily* family = partnerships.at(i)) {
        family->setMarriageDate(date);
        touchPartners(this, family);
    }
}

void GPerson::setMarriagePlace(int i, std::string_view place)
{
    if (GFamily* family = partnerships.at(i)) {
        family->setMarriagePlace(place);
        touchPartners(this, family);
    }
}

void GPerson::setDivorceDate(int i, GDate date)
{
    if (GFamily* family = partnerships.at(i)) {
        family->setDivorceDate(date);
        touchPartners(this, family);
    }
}

bool GPerson::addEvent(GEvent* event)
{
    // A full list changes nothing, so there is no stamp either.
    if (events.count() >= GPtrArray<GEvent>::maximumCount)
        return false;
    touch();
    return events.append(event, *pool);
}

void GPerson::removeEvent(GEvent* event)
{
    const int position = events.find(event);
    // Position 0 means absent, and then there is no stamp.
    if (position == 0)
        return;
    touch();
    events.removeAt(position);
}

std::optional<GUserValue> GPerson::getUserValue(int i) const
{
    if (const GUserValue* value = userValues.at(i))
        return *value;
    return std::nullopt;
}

void GPerson::setUserValue(std::optional<GUserValue> value, int i)
{
    if (i < 1 || i > GPtrArray<GUserValue>::maximumCount)
        return;
    GUserValue* stored = nullptr;
    if (value) {
        // Stored before the old value goes: the text may be the old value's own.
        if (value->getType() == GUserField::textType)
            value = GUserValue::text(GRecordPool::view(pool->store(value->getText())));
        // The value is built by placement new in a block of the pool; dropValue gives that block
        // back.
        stored = new (pool->allocate(sizeof(GUserValue))) GUserValue(*value);
    }
    userValues.reserve(i, *pool);
    // Missing positions are filled with empty entries: 2 values and i = 5 add entries 3, 4 and 5,
    // and entry 5 is then set.
    while (userValues.count() < i)
        userValues.append(nullptr, *pool);
    // The old value is dropped only after the new one is stored, because the new text may have
    // been read from it.
    dropValue(userValues.at(i));
    userValues.setAt(i, stored);
    touch();
}

void GPerson::dropValue(GUserValue* value)
{
    if (!value)
        return;
    pool->release(value->getText().data());
    pool->deallocate(value, sizeof(GUserValue));
}

void GPerson::removeUserValue(int i)
{
    // An i out of range changes nothing and does not stamp.
    if (i < 1 || i > userValues.count())
        return;
    dropValue(userValues.at(i));
    userValues.removeAt(i);
    touch();
}

void GPerson::clearUserValues()
{
    for (GUserValue* value : userValues)
        dropValue(value);
    userValues.removeAll(*pool);
    touch();
}

bool GPerson::sortPartnerships()
{
    // True when stableSortBy changed the order.
    return stableSortBy(partnerships.elements(), [](const GFamily* family) { return family->getMarriageDate(); });
}

bool GPerson::sortRelations()
{
    bool changed = parentFamily && parentFamily->sortChildren();
    for (GFamily* family : partnerships)
        if (GPerson* other = family->getOtherPartner(this))
            changed = other->sortPartnerships() || changed;
    return changed;
}
