// The structural edits of the family graph: the only operations that link and unlink persons and
// families in the database. Those that remove end in a sweep that keeps only what is still
// connected to one person. They are not change batches: they notify the views directly.

#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/grecordstore.h"
#include "database/gperson.h"
#include "platform/iresourcelibrary.h"

#include <unordered_set>

namespace {

// Passed to loadText for the surname that addChild gives a new child and addPartner gives a new
// partner.
constexpr int newChildSurnameText = 2202;
constexpr int newPartnerSurnameText = 2208;

// addPartner checks both partners with this, so the new family still fits in each person's
// partnership list.
bool canTakePartnership(const GPerson* person)
{
    return person->partnershipCount() < GPtrArray<GFamily>::maximumCount;
}

// Both partners leave the family and so do its children.
void dissolve(GFamily* family)
{
    // The family keeps existing but no member links to it any more. The sweep that follows marks
    // families only through their members, so it is left unmarked and destroyed.
    family->removePartner(family->getPartner(1));
    family->removePartner(family->getPartner(2));
    family->clearChildren();
}

}  // namespace

// Depth-first walk up from a through parent families, where b is found at any depth; a == b
// answers true at once. The seen set visits each ancestor once, so a damaged graph with an
// ancestor loop cannot make it run forever. Example: b is a's mother's father; the walk goes a,
// then mother, then b, and answers true.
bool GMankind::isAncestorOrSelf(const GPerson* a, const GPerson* b) const
{
    if (!a || !b)
        return false;
    std::unordered_set<const GPerson*> seen{a};
    std::vector<const GPerson*> pending{a};
    while (!pending.empty()) {
        const GPerson* person = pending.back();
        pending.pop_back();
        if (person == b)
            return true;
        if (const GFamily* parents = person->getParentFamily())
            for (const int slot : {1, 2})
                if (const GPerson* parent = parents->getPartner(slot); parent && seen.insert(parent).second)
                    pending.push_back(parent);
    }
    return false;
}

// Uses an explicit stack rather than recursion. A person is pushed only while their mark is 0 and
// is marked as they are pushed, so each person is expanded once. Families may be marked several
// times, which is harmless.
void GMankind::markConnected(GPerson* start)
{
    std::vector<GPerson*> pending;
    const auto reach = [&](GPerson* person) {
        if (person && person->getMark() == 0) {
            person->setMark(1);
            pending.push_back(person);
        }
    };
    reach(start);
    while (!pending.empty()) {
        GPerson* person = pending.back();
        pending.pop_back();
        // Siblings are not reached here directly: they come in through the parents' partnerships
        // when the parents are expanded.
        if (GFamily* parents = person->getParentFamily()) {
            parents->setMark(1);
            reach(parents->getPartner(1));
            reach(parents->getPartner(2));
        }
        for (GFamily* family : person->getPartnerships()) {
            family->setMark(1);
            reach(family->getOtherPartner(person));
            for (GPerson* child : family->getChildren())
                reach(child);
        }
    }
}

// Marks everything connected to start and compacts both sequences in place, keeping their order.
// Every unmarked record is destroyed. Root, remembered and current person are then set so that
// none of them points at a destroyed person.
void GMankind::sweep(GPerson* start, GPerson* keptRoot)
{
    for (GPerson* person : persons)
        person->setMark(0);
    for (GFamily* family : families)
        family->setMark(0);
    markConnected(start);
    // The old root survives only when still connected. Example: cutFromParents while the root is
    // the current person's grandfather makes the current person the root.
    rootPerson = keptRoot && keptRoot->getMark() ? keptRoot : start;
    if (rememberedPerson && !rememberedPerson->getMark())
        rememberedPerson = nullptr;

    // kept never passes the read position, so writing persons[kept] never overwrites an entry not
    // yet read.
    std::size_t kept = 0;
    for (GPerson* person : persons) {
        if (person->getMark()) {
            persons[kept++] = person;
            continue;
        }
        // Until empty: each removal shrinks the person's own list, and it may take part twice.
        while (person->eventCount() > 0)
            person->getEvent(1)->removeParticipant(person);
        // Its events no longer list the person when the record is destroyed.
        store->destroy(person);
    }
    persons.resize(kept);
    kept = 0;
    for (GFamily* family : families) {
        if (family->getMark())
            families[kept++] = family;
        else
            store->destroy(family);
    }
    families.resize(kept);
    // start is always marked, so the current person is never a destroyed one.
    currentPerson = start;
}

// The root is saved before it is cleared, because sweep needs it to decide whether the root
// survives. Views commit their edits first, then see personsCleared before any link changes or
// record is destroyed, and get the new sequence only after the sweep.
void GMankind::detachAndSweep(GPerson* start, const std::function<void()>& detach)
{
    GPerson* keptRoot = rootPerson;
    notifyViews([](GMankindObserver* view) { view->commitEdits(); });
    currentPerson = nullptr;
    rootPerson = nullptr;
    notifyViews([](GMankindObserver* view) { view->personsCleared(); });
    detach();
    sweep(start, keptRoot);
    notifyViews([&](GMankindObserver* view) { view->personsReloaded(persons); });
    databaseModified = 1;
}

// Refuses when there is no current person, when the partner is the current person, or when either
// person has no room for another partnership. An existing partner adds no person, so views only
// get structureChanged.
bool GMankind::addPartner(GPerson* partner)
{
    GPerson* current = currentPerson;
    // The same person in both slots is no partnership, and a file could not hold it.
    if (!current || partner == current || !canTakePartnership(current)
        || (partner && !canTakePartnership(partner)))
        return false;
    // Taken before partner is replaced by the new record.
    const bool isNew = partner == nullptr;
    if (isNew) {
        partner = store->newPerson(loadText(newPartnerSurnameText));
        partner->setPID(nextPid());
    }
    auto* family = store->newFamily(current, partner);
    family->setFid(nextFid());
    families.push_back(family);
    if (!isNew) {
        notifyViews([](GMankindObserver* view) { view->structureChanged(); });
    } else {
        persons.push_back(partner);
        if (assistOptions & assistPartnerAddress)
            partner->setAddress(current->getAddress());
        // 3 - sex swaps 1 and 2: a current person of sex 1 gets a partner of sex 2. Any other
        // value leaves the new partner's sex alone.
        if ((assistOptions & assistPartnerSex) && (current->getSex() == 1 || current->getSex() == 2))
            partner->setSex(std::uint8_t(3 - current->getSex()));
        notifyViews([&](GMankindObserver* view) { view->personAdded(partner, false); });
    }
    databaseModified = 1;
    return true;
}

// partnership selects one of the current person's partnerships, and the family must have room for
// a child. A new child only adds links, so it needs no sweep. Moving an existing child unlinks it
// from its old parents, who may lose their only connection, so that path sweeps from the current
// person.
bool GMankind::addChild(int partnership, GPerson* child)
{
    GPerson* current = currentPerson;
    GFamily* family = current ? current->getPartnership(partnership) : nullptr;
    if (!family || family->childCount() >= GPtrArray<GPerson>::maximumCount)
        return false;
    if (child) {
        // No one may become their own ancestor.
        const GPerson* other = family->getOtherPartner(current);
        // Refused when the child is either partner or an ancestor of either. Example: the current
        // person's father as child would be his own grandchild.
        if (isAncestorOrSelf(current, child) || (other && isAncestorOrSelf(other, child)))
            return false;
        detachAndSweep(current, [&] {
            if (GFamily* oldParents = child->getParentFamily())
                oldParents->removeChild(child);
            family->addChild(child);
        });
        return true;
    }
    child = store->newPerson(loadText(newChildSurnameText));
    child->setPID(nextPid());
    persons.push_back(child);
    if (assistOptions & assistChildAddress)
        child->setAddress(current->getAddress());
    if (assistOptions & assistChildSurname)
        child->setName(current->getName());
    family->addChild(child);
    notifyViews([&](GMankindObserver* view) { view->personAdded(child, false); });
    databaseModified = 1;
    return true;
}

bool GMankind::addParents(std::string_view nameA, std::string_view nameB)
{
    GPerson* current = currentPerson;
    // With parents already, a second parent family would make the person a child twice.
    if (!current || current->hasParentFamily())
        return false;
    // first is made from nameB and second from nameA. Each gets a PID from nextPid, first before
    // second, and second is appended to persons before first.
    auto* first = store->newPerson(nameB);
    first->setPID(nextPid());
    auto* second = store->newPerson(nameA);
    second->setPID(nextPid());
    auto* family = store->newFamily(current, first, second);
    family->setFid(nextFid());
    persons.push_back(second);
    persons.push_back(first);
    families.push_back(family);
    for (GPerson* parent : {first, second}) {
        if (assistOptions & assistParentsAddress)
            parent->setAddress(current->getAddress());
        if (assistOptions & assistParentsSurname)
            parent->setName(current->getName());
    }
    if (assistOptions & assistParentsSex) {
        first->setSex(GPerson::male);
        second->setSex(GPerson::female);
    }
    notifyViews([&](GMankindObserver* view) {
        view->personAdded(first, true);
        view->personAdded(second, false);
    });
    databaseModified = 1;
    return true;
}

bool GMankind::removePartnership(int partnership)
{
    GPerson* current = currentPerson;
    // After the dissolving, the partner and the children stay only if still connected to the
    // current person some other way. Otherwise they and everything reached only through them are
    // swept.
    GFamily* family = current ? current->getPartnership(partnership) : nullptr;
    if (!family)
        return false;
    detachAndSweep(current, [&] { dissolve(family); });
    return true;
}

bool GMankind::removeChildren(int partnership)
{
    GPerson* current = currentPerson;
    GFamily* family = current ? current->getPartnership(partnership) : nullptr;
    if (!family)
        return false;
    detachAndSweep(current, [&] {
        // Always removes child 1 until none is left, since each removal shrinks the list.
        while (family->childCount() > 0)
            family->removeChild(family->getChild(1));
    });
    return true;
}

bool GMankind::cutFromParents()
{
    GPerson* current = currentPerson;
    if (!current || !current->hasParentFamily())
        return false;
    // The old parents and everything reached only through them are swept. If the root was among
    // them, the current person becomes the root.
    detachAndSweep(current, [&] { current->getParentFamily()->removeChild(current); });
    return true;
}

bool GMankind::deletePerson()
{
    GPerson* current = currentPerson;
    GPerson* root = rootPerson;
    // The root cannot be deleted: the sweep starts from it. Afterwards the root is also the
    // current person, because sweep makes start current.
    if (!current || !root || current == root)
        return false;
    // The sweep runs from the root, so the person, now unconnected, goes with all that hung on it.
    detachAndSweep(root, [&] {
        // Until empty: dissolving a partnership removes it from the list being walked.
        while (GFamily* family = current->getPartnership(1))
            dissolve(family);
        // Leaving the parent family after the partnerships cuts the last link, so nothing still
        // reaches the person.
        if (GFamily* parents = current->getParentFamily())
            parents->removeChild(current);
    });
    return true;
}
