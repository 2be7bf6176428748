/*
 * Holds the database's persons, families, events, user fields and staged import records, made and
 * destroyed through the record store and reported to registered observers. Edits follow a batch
 * protocol. beginChange clears the touched flags and advances changeBatch, and setters then stamp
 * their records with that batch. endChange marks the database modified, notifies views and
 * re-sorts the relations of each person stamped in the batch. It also counts generations and hands
 * out person and family identifiers.
 */
#include "database/gmankind.h"

#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gperson.h"
#include "database/grecordstore.h"
#include "database/guserfield.h"
#include "platform/iprofile.h"
#include "platform/iresourcelibrary.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

// Set to 1 by addEvent, deleteCurrentEvent and an endChange that finds touched records;
// newDatabase sets it back to 0.
std::atomic<int> databaseModified{0};
// Bumped by beginChange; a record counts as changed in the current batch when its stamp equals
// this value.
std::atomic<int> changeBatch{0};
std::atomic<int> personsTouched{0};
std::atomic<int> eventsTouched{0};
std::atomic<int> assistOptions{0};
std::atomic<int> importErrorCount{0};

// Set by each constructor and cleared by the destructor only while it still names that database.
GMankind* mankind = nullptr;

namespace {

constexpr unsigned maximumGenerations = 65535;
constexpr int firstPersonSurnameText = 2200;

// The longest chain of relations from a person (children downward, parents upward), as the tree
// sizes itself: 0 without relations, else 1 + the longest chain of any relative. Each person is
// walked once, and a loop in a damaged graph ends the chain instead of recursing for ever.
template <class Relations>
unsigned longestChain(const GPerson* start, Relations relations)
{
    if (!start)
        return 0;
    std::unordered_map<const GPerson*, unsigned> finished;
    std::unordered_set<const GPerson*> onPath;
    // When expanded is false, the person's relatives are still to be pushed; when true, they are
    // finished and the person's own chain can be computed.
    struct Frame {
        const GPerson* person;
        bool expanded;
    };
    std::vector<Frame> stack{{start, false}};
    while (!stack.empty()) {
        // A copy, since pushing relatives may reallocate the stack; for the same reason expanded
        // is set on back() before any push.
        const Frame frame = stack.back();
        if (!frame.expanded) {
            // A person can be pushed twice through two relatives before it is finished; the later
            // copy is dropped here, as is a frame for a person already on the path.
            if (finished.count(frame.person) || onPath.count(frame.person)) {
                stack.pop_back();
                continue;
            }
            stack.back().expanded = true;
            onPath.insert(frame.person);
            relations(frame.person, [&](const GPerson* next) {
                if (!finished.count(next) && !onPath.count(next))
                    stack.push_back({next, false});
            });
            continue;
        }
        // A relative still on the path (a loop) is not in finished and adds 0. Example: if A has
        // child B and B has child C, then C gets 0, B gets 1 and A gets 2.
        unsigned longest = 0;
        const bool hasRelations = relations(frame.person, [&](const GPerson* next) {
            const auto found = finished.find(next);
            longest = std::max(longest, found == finished.end() ? 0u : found->second);
        });
        finished[frame.person] = hasRelations ? std::min(longest + 1, maximumGenerations) : 0;
        onPath.erase(frame.person);
        stack.pop_back();
    }
    return finished[start];
}

template <class Record>
std::uint32_t smallestUnusedIdentifier(const std::vector<Record*>& records, std::uint32_t (Record::*identifier)() const)
{
    std::vector<std::uint32_t> used;
    used.reserve(records.size());
    for (const Record* record : records)
        used.push_back((record->*identifier)());
    std::sort(used.begin(), used.end());
    // Scans the sorted identifiers for the first gap from 1: {1, 2, 4} gives 3, {1, 1, 2} gives 3,
    // and 0 entries are passed over.
    std::uint32_t candidate = 1;
    for (const std::uint32_t id : used) {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

}  // namespace

GMankind::GMankind() : store(std::make_unique<GRecordStore>())
{
    mankind = this;
    // newDatabase leaves one person, with PID 1, as root and current person.
    newDatabase();
}

GMankind::~GMankind()
{
    // Views are gone or going with us: nothing is notified.
    store->beginDeletingAll();
    // Events go before persons, so each participant can still take the event off its event list.
    for (GEvent* event : events)
        store->destroy(event);
    events.clear();
    deletePersonsAndFamilies();
    deleteStaged();
    for (GUserField* field : userFields)
        delete field;
    userFields.removeAll(GRecordPool::standalone());
    if (mankind == this)
        mankind = nullptr;
}

void GMankind::newDatabase()
{
    store->beginDeletingAll();
    clearEvents();
    clearPersons();
    clearUserFields();
    store->releaseIfEmpty();
    auto* first = store->newPerson(loadText(firstPersonSurnameText));
    first->setPID(nextPid());
    rootPerson = currentPerson = first;
    persons.push_back(first);
    notifyViews([&](GMankindObserver* view) { view->personAdded(first, false); });
    // Reset after the personAdded notice, so the new database starts unmodified at batch 0.
    databaseModified = 0;
    changeBatch = 0;
}

void GMankind::clearEvents()
{
    currentEvent = nullptr;
    notifyViews([](GMankindObserver* view) { view->eventsCleared(); });
    for (GEvent* event : events)
        store->destroy(event);
    events.clear();
}

void GMankind::clearPersons()
{
    lastFid = 0;
    lastPid = 0;
    rootPerson = currentPerson = rememberedPerson = nullptr;
    notifyViews([](GMankindObserver* view) { view->personsCleared(); });
    deletePersonsAndFamilies();
}

void GMankind::deletePersonsAndFamilies()
{
    // Families first would leave nothing dangling either; persons unlink nothing when deleted.
    for (GPerson* person : persons) {
        // Each removeParticipant removes one entry and calls removeEvent on this person for this
        // event.
        while (person->eventCount() > 0)  // events outlive clearPersons only during a reload
            person->getEvent(1)->removeParticipant(person);
        store->destroy(person);
    }
    persons.clear();
    for (GFamily* family : families)
        store->destroy(family);
    families.clear();
}

void GMankind::deleteStaged()
{
    for (GPerson* person : stagedPersons)
        store->destroy(person);
    stagedPersons.clear();
    for (GFamily* family : stagedFamilies)
        store->destroy(family);
    stagedFamilies.clear();
}

void GMankind::addObserver(GMankindObserver* view)
{
    // A new view is put through clear and then reload with the current lists, so it starts in step
    // with the database.
    observers.push_back(view);
    view->personsCleared();
    view->eventsCleared();
    view->personsReloaded(persons);
    view->eventsReloaded(events);
}

void GMankind::removeObserver(GMankindObserver* view)
{
    const auto found = std::find(observers.begin(), observers.end(), view);
    if (found != observers.end())
        observers.erase(found);
}

bool GMankind::commitAndQueryModified()
{
    commitPendingEdits();
    return databaseModified != 0;
}

void GMankind::commitPendingEdits()
{
    notifyViews([](GMankindObserver* view) { view->commitEdits(); });
}

std::vector<GPerson*> GMankind::personArray(int& index) const
{
    // index is set only when the current person is in the list; otherwise the caller's value
    // stays.
    const auto found = std::find(persons.begin(), persons.end(), currentPerson);
    if (found != persons.end())
        index = int(found - persons.begin());
    return persons;
}

std::vector<GFamily*> GMankind::familyArray(int& index) const
{
    index = 0;
    return families;
}

bool GMankind::setCurrentPerson(GPerson* person)
{
    if (person == currentPerson)
        return true;
    GPerson* old = currentPerson;
    currentPerson = person;
    notifyViews([&](GMankindObserver* view) { view->currentPersonChanged(old, person); });
    return true;
}

void GMankind::makeCurrentRoot()
{
    GPerson* old = rootPerson;
    rootPerson = currentPerson;
    notifyViews([&](GMankindObserver* view) { view->rootPersonChanged(old, rootPerson); });
}

void GMankind::rememberCurrent()
{
    rememberedPerson = currentPerson;
}

GEvent* GMankind::setCurrentEvent(GEvent* event)
{
    // Null keeps the current event and returns it; any other event, even the current one, becomes
    // current with a notice.
    if (!event)
        return currentEvent;
    GEvent* old = currentEvent;
    currentEvent = event;
    notifyViews([&](GMankindObserver* view) { view->currentEventChanged(old, event); });
    return event;
}

GEvent* GMankind::addEvent(std::string_view title, GDate firstDate, GDate secondDate,
                           std::string_view firstText, std::string_view secondText)
{
    auto* event = store->newEvent();
    event->setTitle(title);
    event->setFirstDate(firstDate);
    event->setSecondDate(secondDate);
    event->setFirstText(firstText);
    event->setSecondText(secondText);
    // The new event becomes current without a currentEventChanged notice; views hear only
    // eventAdded.
    currentEvent = event;
    events.push_back(event);
    notifyViews([&](GMankindObserver* view) { view->eventAdded(event, false); });
    databaseModified = 1;
    return event;
}

void GMankind::deleteCurrentEvent()
{
    GEvent* event = currentEvent;
    const auto found = std::find(events.begin(), events.end(), event);
    if (!event || found == events.end())
        return;
    commitPendingEdits();   // the participants' pending edits go in before they are shown anew
    currentEvent = nullptr;
    notifyViews([](GMankindObserver* view) { view->eventsCleared(); });
    // The batch opens after the views were cleared, so the persons stamped by destroying the event
    // are the ones endChange reports and re-sorts.
    beginChange();
    events.erase(found);
    store->destroy(event);  // leaves every participant's event list, which stamps those persons
    if (!events.empty()) {
        currentEvent = events.front();
        notifyViews([&](GMankindObserver* view) { view->eventsReloaded(events); });
    }
    endChange(nullptr);
    databaseModified = 1;
}

int GMankind::beginChange()
{
    personsTouched = 0;
    eventsTouched = 0;
    // Returns the new batch: with changeBatch 4 this gives 5, and records stamped until the next
    // call match 5.
    return ++changeBatch;
}

void GMankind::endChange(GMankindObserver* source)
{
    if (personsTouched) {
        databaseModified = 1;
        notifyViews([&](GMankindObserver* view) { view->personsChanged(source); });
        bool reordered = false;
        // sortRelations stands left of ||, so it runs for every changed person even after
        // reordered has become true.
        for (GPerson* person : persons)
            if (person->isChangedInCurrentBatch())
                reordered = person->sortRelations() || reordered;
        if (reordered)
            notifyViews([](GMankindObserver* view) { view->structureChanged(); });
    }
    if (eventsTouched) {
        databaseModified = 1;
        notifyViews([&](GMankindObserver* view) { view->eventsChanged(source); });
    }
}

unsigned GMankind::descendantGenerations(const GPerson* person) const
{
    return longestChain(person, [](const GPerson* p, auto visit) {
        // A person with partnerships but no children counts as having no relations and gets 0.
        bool hasChildren = false;
        for (const GFamily* family : p->getPartnerships())
            for (const GPerson* child : family->getChildren()) {
                hasChildren = true;
                visit(child);
            }
        return hasChildren;
    });
}

unsigned GMankind::ancestorGenerations(const GPerson* person) const
{
    return longestChain(person, [](const GPerson* p, auto visit) {
        const GFamily* parents = p->getParentFamily();
        // A parent family counts as a relation even with both slots empty, which gives 1.
        if (!parents)
            return false;
        for (const int slot : {1, 2})
            if (const GPerson* parent = parents->getPartner(slot))
                visit(parent);
        return true;
    });
}

void GMankind::loadAssistOptions(const IProfile& profile)
{
    constexpr int allAssistance = assistPartnerAddress | assistPartnerSex | assistChildAddress | assistChildSurname
                                  | assistParentsSex | assistParentsSurname | assistParentsAddress;
    // The stored value is ORed into the current options, so bits already set stay set.
    assistOptions |= int(profile.integerInRange("ASSIST", "GMankind", 0, allAssistance, 0));
}

void GMankind::saveAssistOptions(IProfile& profile) const
{
    profile.addOrReplaceElementWithKey("ASSIST", long(assistOptions), "GMankind");
}

void GMankind::changeAssistOptions(int set, int flip)
{
    // Flip first, then set: options 0101 with flip 0011 and set 1000 give 1110.
    assistOptions = (assistOptions ^ flip) | set;
}

std::uint32_t GMankind::nextPid()
{
    // Counts up until the 32-bit maximum; only then is the list scanned for a gap.
    if (lastPid < std::numeric_limits<std::uint32_t>::max())
        return ++lastPid;  // lastPid is the highest identifier in use
    return smallestUnusedPid();
}

std::uint32_t GMankind::nextFid()
{
    if (lastFid < std::numeric_limits<std::uint32_t>::max())
        return ++lastFid;
    return smallestUnusedFid();
}

std::uint32_t GMankind::smallestUnusedPid() const
{
    return smallestUnusedIdentifier(persons, &GPerson::getPID);
}

std::uint32_t GMankind::smallestUnusedFid() const
{
    return smallestUnusedIdentifier(families, &GFamily::getFid);
}
