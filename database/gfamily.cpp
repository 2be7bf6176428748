/*
 * Maintains a partnership's links: partner slots and children change here together with the
 * matching person-side links, and flags on the slot setters let a caller skip either side.
 * Children sit in a pool-backed GPtrArray with 1-based positions. Import staging keeps plain PIDs
 * in a StagedLinks block that is allocated only once something is staged.
 */
#include "database/gfamily.h"

#include "database/gperson.h"
#include "database/sortedlist.h"

GFamily::GFamily(GRecordPool& pool, GPerson* partner1, GPerson* partner2)
    : partner1(partner1), partner2(partner2), pool(&pool)
{
    // Neither partner is checked for null, so both must be persons.
    partner1->addPartnership(this);
    partner2->addPartnership(this);
}

GFamily::GFamily(GRecordPool& pool, GPerson* child, GPerson* partner1, GPerson* partner2)
    : GFamily(pool, partner1, partner2)
{
    addChild(child);
}

GFamily::~GFamily()
{
    pool->release(marriagePlace);
    children.removeAll(*pool);
}

GPerson* GFamily::getPartner(int slot) const
{
    return slot == 1 ? partner1 : slot == 2 ? partner2 : nullptr;
}

GPerson* GFamily::getOtherPartner(const GPerson* person) const
{
    // A person in neither slot gets partner1 back, and with the same person in both slots the
    // answer is partner2.
    return person == partner1 ? partner2 : partner1;
}

void GFamily::setPartnerAt(int slot, GPerson* person, bool unlinkOld, bool linkNew)
{
    GPerson** target = slot == 1 ? &partner1 : slot == 2 ? &partner2 : nullptr;
    if (!target)
        return;
    // The old occupant is unlinked before the slot is overwritten, since afterwards its pointer is
    // gone.
    if (unlinkOld && *target)
        (*target)->removePartnership(this);
    *target = person;
    if (linkNew && person)
        person->addPartnership(this);
}

void GFamily::removePartner(GPerson* person)
{
    if (!person)
        return;
    if (partner1 == person)
        partner1 = nullptr;
    else if (partner2 == person)
        partner2 = nullptr;
    else
        return;
    person->removePartnership(this);
}

bool GFamily::hasChild(const GPerson* person) const
{
    return person && children.find(person) != 0;
}

bool GFamily::addChild(GPerson* person)
{
    if (!addChildUnsorted(person))
        return false;
    sortChildren();
    return true;
}

bool GFamily::addChildUnsorted(GPerson* person)
{
    if (!children.append(person, *pool))
        return false;
    person->setParentFamily(this);
    return true;
}

void GFamily::removeChild(GPerson* person)
{
    const int position = children.find(person);
    // The null check comes after find, so a null argument never clears anything, even when the
    // list holds a null entry.
    if (position == 0 || !person)
        return;
    person->clearParentFamily();
    children.removeAt(position);
}

void GFamily::clearChildren()
{
    // Null entries, which setChildAt can leave, are skipped.
    for (GPerson* child : children)
        if (child)
            child->clearParentFamily();
    children.removeAll(*pool);
}

void GFamily::setChildAt(int i, GPerson* person, bool clearOld, bool setNew)
{
    if (i < 1 || i > children.count())
        return;
    if (clearOld && children.at(i))
        children.at(i)->clearParentFamily();
    children.setAt(i, person);
    if (setNew && person)
        person->setParentFamily(this);
}

void GFamily::takeChildren(GFamily* other)
{
    // Taking from itself is refused, because the loop would then append to the list it walks.
    if (!other || other == this)
        return;
    int taken = 0;
    for (GPerson* child : other->children) {
        if (!children.append(child, *pool))
            break;  // a family holds at most 32767 children; the rest stay with the other family
        child->setParentFamily(this);
        ++taken;
    }
    if (taken == other->childCount()) {
        other->children.removeAll(*other->pool);
        return;
    }
    // The taken children were the first ones, so they leave from the front: with 5 children and
    // room for 3 here, 3 go and the last 2 stay.
    while (taken-- > 0)
        other->children.removeAt(1);
}

bool GFamily::sortChildren()
{
    // An unset date is 0 and sorts lowest, which puts undated children first.
    return stableSortBy(children.elements(), [](const GPerson* child) { return child->getBirthDate(); });
}

void GFamily::setMarriagePlace(std::string_view place)
{
    marriagePlace = pool->replace(marriagePlace, place);
}

GFamily::StagedLinks& GFamily::links()
{
    if (!stagedLinks)
        stagedLinks = std::make_unique<StagedLinks>();
    return *stagedLinks;
}

bool GFamily::addPartner(std::uint32_t pid)
{
    auto& partners = links().partners;
    // A slot holding 0 counts as empty, so a staged PID of 0 leaves the slot looking free.
    for (auto& slot : partners)
        if (slot == 0) {
            slot = pid;
            return true;
        }
    return false;
}

bool GFamily::appendChild(std::uint32_t pid)
{
    auto& staged = links().children;
    if (staged.size() >= std::size_t(GPtrArray<GPerson>::maximumCount))
        return false;
    staged.push_back(pid);
    return true;
}

std::uint32_t GFamily::stagedPartnerPid(int slot) const
{
    return stagedLinks && (slot == 1 || slot == 2) ? stagedLinks->partners[slot - 1] : 0;
}

int GFamily::stagedChildCount() const
{
    return stagedLinks ? int(stagedLinks->children.size()) : 0;
}

std::uint32_t GFamily::stagedChildPid(int i) const
{
    return i >= 1 && i <= stagedChildCount() ? stagedLinks->children[std::size_t(i - 1)] : 0;
}
