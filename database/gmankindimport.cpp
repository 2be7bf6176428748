// Import staging and repair. A script stages persons and families apart from the database, linking
// families to persons by PID only; accepting the import repairs the staged set (every reference
// resolved or filled by a placeholder person, duplicate partnerships merged, ancestor loops broken)
// and moves the part connected to the first staged person into the database, which it replaces.

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/grecordstore.h"
#include "database/gperson.h"
#include "platform/iresourcelibrary.h"

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// Numbers of resource texts that loadText turns into the lines of the import report.
constexpr int nothingImportedText = 2238;
constexpr int stagedPersonsText = 2240;
constexpr int rootText = 2242;
constexpr int errorsText = 2244;
constexpr int personsLeftText = 2246;
constexpr int familiesLeftText = 2248;

// Walk states of staged persons.
constexpr int unreached = 0;
constexpr int reached = 1;
// A person whose own parent walk is still open; meeting it again as a parent would make it its own
// ancestor.
constexpr int onPath = 2;
// Walked persons are the ones the current round moves into the database.
constexpr int walked = 3;

// Memo of the placeholder for a partner slot whose PID matched no staged person, or whose only
// matching person already took the other slot.
std::string partnerMemo(std::uint32_t pid, std::uint32_t fid)
{
    return "This partner #" + std::to_string(pid) + "\nin family #" + std::to_string(fid)
        + "\nhas not been found or\nappears twice in there.";
}

// Memo of a child placeholder: no unused staged person had that PID, or the one found already has
// a parent family.
std::string childMemo(std::uint32_t pid, std::uint32_t fid)
{
    return "This child #" + std::to_string(pid) + "\nin family #" + std::to_string(fid)
        + "\nhas not been found or\nappears twice in the family\nor is child in another family.";
}

// Memo of the placeholder that takes the place of a parent who would close an ancestor loop.
std::string loopMemo(std::uint32_t pid)
{
    return "Here should be person #" + std::to_string(pid) + "\nbut then it would be an\nancestor of itself.";
}

}  // namespace

// Staging order matters: the transfer starts at the first staged person, and families resolve PIDs
// to persons in this order.
GPerson* GMankind::newStagedPerson()
{
    auto* person = store->newPerson();
    person->setStaged(true);
    stagedPersons.push_back(person);
    return person;
}

GFamily* GMankind::newStagedFamily()
{
    auto* family = store->newFamily();
    family->setStaged(true);
    stagedFamilies.push_back(family);
    return family;
}

namespace {

GPerson* newPlaceholder(GRecordStore& store, std::vector<GPerson*>& staged, const std::string& memo)
{
    auto* placeholder = store.newPerson(" ERROR");
    placeholder->setMemo(memo);
    placeholder->setStaged(true);
    staged.push_back(placeholder);
    ++importErrorCount;
    return placeholder;
}

}  // namespace

bool GMankind::finishImport(std::string* report, bool accept, bool alreadyRepaired)
{
    // Refusing, or staging no person, discards the whole staged set and leaves the database as it
    // was.
    if (!accept || stagedPersons.empty()) {
        if (report)
            *report += loadText(nothingImportedText);
        deleteStaged();
        return false;
    }
    databaseModified = 1;
    // The database's events and persons are cleared because the import replaces them.
    clearEvents();
    clearPersons();
    // Counted before repair, which appends placeholders to stagedPersons.
    const std::size_t stagedPersonCount = stagedPersons.size();
    const std::size_t stagedFamilyCount = stagedFamilies.size();
    importErrorCount = 0;
    // When the caller says the staged set is already repaired, PID resolution is skipped; the
    // transfer still merges duplicate partnerships and breaks loops.
    if (!alreadyRepaired)
        resolveStagedReferences();
    transferComponents();

    // New identifiers must not repeat imported ones.
    for (const GPerson* person : persons)
        lastPid = std::max(lastPid, person->getPID());
    for (const GFamily* family : families)
        lastFid = std::max(lastFid, family->getFid());

    // Persons left = staged persons + placeholders − persons moved; e.g. 10 staged, 2 errors and 9
    // moved gives 3 left.
    if (report) {
        const GPerson* root = rootPerson;
        const long errors = importErrorCount;
        *report += loadText(stagedPersonsText) + std::to_string(stagedPersonCount) + "\r\n";
        *report += loadText(rootText);
        *report += root->getFirstName();
        *report += ' ';
        *report += root->getName();
        *report += " (PID=" + std::to_string(root->getPID()) + ")\r\n";
        *report += loadText(errorsText) + std::to_string(errors) + "\r\n";
        *report += loadText(personsLeftText)
            + std::to_string(errors + long(stagedPersonCount) - long(persons.size())) + "\r\n";
        *report += loadText(familiesLeftText)
            + std::to_string(long(stagedFamilyCount) - long(families.size())) + "\r\n";
    }
    notifyViews([&](GMankindObserver* view) { view->personsReloaded(persons); });
    // True when some staged persons were not connected to the first one and stayed in the staging
    // area.
    return !stagedPersons.empty();
}

// Turns each family's staged PID links into person links, and fills every slot that finds no
// fitting staged person with a placeholder.
void GMankind::resolveStagedReferences()
{
    // Each family only meets the staged persons whose PID it names, taken in staged order; that is
    // the same as walking every staged person for every family, without its square cost.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> byPid;
    // PID 0 is left out of the index, so it never matches.
    for (std::size_t k = 0; k < stagedPersons.size(); ++k)
        if (const std::uint32_t pid = stagedPersons[k]->getPID())
            byPid[pid].push_back(k);

    for (GFamily* family : stagedFamilies) {
        if (!family->hasStagedLinks() && (family->getPartner(1) || family->getPartner(2)))
            continue;  // already resolved by an earlier finishing step
        // The PIDs are copied before the staged links are dropped; the copies get reordered below
        // and in the end name the unresolved slots for the memos.
        std::uint32_t partnerPids[2] = {family->stagedPartnerPid(1), family->stagedPartnerPid(2)};
        std::vector<std::uint32_t> childPids(std::size_t(family->stagedChildCount()));
        for (std::size_t k = 0; k < childPids.size(); ++k)
            childPids[k] = family->stagedChildPid(int(k + 1));
        family->dropStagedLinks();

        std::vector<std::size_t> candidates;
        std::map<std::uint32_t, std::set<std::size_t>> childPositions;  // 0-based, unresolved only
        const auto addCandidates = [&](std::uint32_t pid) {
            const auto found = byPid.find(pid);
            if (found != byPid.end())
                candidates.insert(candidates.end(), found->second.begin(), found->second.end());
        };
        addCandidates(partnerPids[0]);
        addCandidates(partnerPids[1]);
        for (std::size_t k = 0; k < childPids.size(); ++k)
            if (childPositions[childPids[k]].insert(k).second && childPositions[childPids[k]].size() == 1)
                addCandidates(childPids[k]);
        // Sorting the indices gives staged order, and unique drops persons found through several
        // PIDs.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

        std::size_t partnersResolved = 0;  // j
        std::size_t childrenResolved = 0;  // i
        GPerson* partners[2] = {nullptr, nullptr};
        std::vector<GPerson*> children(childPids.size(), nullptr);
        for (const std::size_t index : candidates) {
            GPerson* person = stagedPersons[index];
            const std::uint32_t pid = person->getPID();
            // Only unfilled slots are searched, and a match takes the next free slot, so the
            // partner staged first becomes partner 1 whichever slot named it: PIDs {7, 5} with
            // person 5 staged first become {5, 7}, person 5 is partner 1, and 7 waits for a later
            // match or a placeholder.
            std::size_t slot = partnersResolved;
            while (slot < 2 && partnerPids[slot] != pid)
                ++slot;
            if (slot < 2) {
                // The matched PID's slot takes the one that stood at the next free place.
                std::swap(partnerPids[slot], partnerPids[partnersResolved]);
                partners[partnersResolved++] = person;
                person->addPartnership(family);
                // A person taken as partner is not also tried as a child.
                continue;
            }
            // A person who is already a child of another family is not taken here; its PID stays
            // unresolved.
            if (person->hasParentFamily())
                continue;
            auto& positions = childPositions[pid];
            // Empty when every position of this PID is already filled, or when the person came in
            // only through a partner PID.
            if (positions.empty())
                continue;
            // Resolved children are packed to the front in staged order: child PIDs {3, 4} with
            // person 4 staged first put person 4 at target 0 and move PID 3 to position 1, and
            // person 3 then fills target 1, giving children 4, 3.
            const std::size_t position = *positions.begin();
            positions.erase(positions.begin());
            const std::size_t target = childrenResolved++;
            if (position != target) {
                // The PID that stood at the next free place moves to where the match was.
                const std::uint32_t moved = childPids[target];
                auto& movedPositions = childPositions[moved];
                movedPositions.erase(target);
                movedPositions.insert(position);
                childPids[position] = moved;
            }
            childPids[target] = pid;
            children[target] = person;
            person->setParentFamily(family);
        }
        // Placeholders are appended after byPid was built, so no later family can match one.
        for (std::size_t slot = partnersResolved; slot < 2; ++slot) {
            partners[slot] = newPlaceholder(*store, stagedPersons, partnerMemo(partnerPids[slot], family->getFid()));
            partners[slot]->addPartnership(family);
        }
        for (std::size_t k = childrenResolved; k < children.size(); ++k)
            children[k] = newPlaceholder(*store, stagedPersons, childMemo(childPids[k], family->getFid()));
        family->setPartnerAt(1, partners[0], false, false);
        family->setPartnerAt(2, partners[1], false, false);
        // Matched children come first, then the placeholders in the order of the remaining PIDs.
        for (GPerson* child : children)
            family->addChildUnsorted(child);
    }
}

// Merges at once and destroys the families this dissolves.
void GMankind::mergeDuplicatePartnerships(GPerson* person)
{
    std::vector<GFamily*> dissolved;
    mergeDuplicatePartnerships(person, dissolved);
    removeDissolvedFamilies(dissolved);
}

// Two partnerships of the person with the same other partner (compared by pointer, so two without
// another partner count as well) become one: the later loses both partners, hands its children to
// the earlier and is queued for destruction.
void GMankind::mergeDuplicatePartnerships(GPerson* person, std::vector<GFamily*>& dissolved)
{
    for (int a = 1; a <= person->partnershipCount(); ++a) {
        GFamily* earlier = person->getPartnership(a);
        const GPerson* other = earlier->getOtherPartner(person);
        // b is not advanced after a merge: the loop relies on the partner removal taking the later
        // family out of this person's list, so that b then names the next one.
        for (int b = a + 1; b <= person->partnershipCount();) {
            GFamily* later = person->getPartnership(b);
            if (later->getOtherPartner(person) != other) {
                ++b;
                continue;
            }
            later->removePartner(later->getPartner(1));
            later->removePartner(later->getPartner(2));
            earlier->takeChildren(later);
            later->clearChildren();  // only beyond a full family's 32767 children
            dissolved.push_back(later);
        }
    }
}

void GMankind::removeDissolvedFamilies(std::vector<GFamily*>& dissolved)
{
    // A dissolved family goes before any walk: it must never reach the database with empty slots.
    if (dissolved.empty())
        return;
    const std::unordered_set<GFamily*> gone(dissolved.begin(), dissolved.end());
    // Erased from the staged list before being destroyed, so the list never holds a freed family.
    std::erase_if(stagedFamilies, [&](GFamily* family) { return gone.count(family) != 0; });
    for (GFamily* family : dissolved)
        store->destroy(family);
    dissolved.clear();
}

// Climbs from start through parent families and puts a placeholder in place of each parent that is
// still on the path; partners and children are only reached, for later rounds to walk, and walkLog
// collects what this walk took.
void GMankind::checkAncestorLoops(GPerson* start)
{
    // Depth-first with the usual colouring: a person stays on the path (2) until its own walk has
    // ended, so every route back to it is found; walked persons get 3.
    const auto reach = [&](GPerson* person) {
        // Only unreached persons are logged, so each person appears at most once in
        // walkLog.reached.
        if (person && person->getMark() == unreached) {
            person->setMark(reached);
            walkLog.reached.push_back(person);
        }
    };
    const auto markFamily = [&](GFamily* family) {
        // transferComponents sets every staged family to 0 first, so each family is logged once
        // for moving.
        if (family->getMark() == 0) {
            family->setMark(1);
            walkLog.families.push_back(family);
        }
    };
    // The children of every family the walk takes are reached too, so that no family moves into
    // the database with a child left behind, even when both its partners close loops.
    const auto enter = [&](GPerson* person) {
        person->setMark(onPath);
        if (GFamily* parents = person->getParentFamily()) {
            markFamily(parents);
            for (GPerson* sibling : parents->getChildren())
                reach(sibling);
        }
    };
    struct Frame {
        GPerson* person;
        int nextSlot;
    };
    // An explicit stack; nextSlot is the parent slot, 1 or 2, to try next.
    std::vector<Frame> path{{start, 1}};
    enter(start);
    while (!path.empty()) {
        Frame& frame = path.back();
        GPerson* person = frame.person;
        GFamily* parents = person->getParentFamily();
        if (parents && frame.nextSlot <= 2) {
            const int slot = frame.nextSlot++;
            GPerson* parent = parents->getPartner(slot);
            if (!parent)
                continue;
            // Reached persons are not yet walked and may be entered; walked ones were handled in
            // this or an earlier round and are skipped.
            if (parent->getMark() == unreached || parent->getMark() == reached) {
                enter(parent);
                path.push_back({parent, 1});
            } else if (parent->getMark() == onPath) {
                // The placeholder is walked at once, so it is never entered and it moves with this
                // round.
                GPerson* placeholder = newPlaceholder(*store, stagedPersons, loopMemo(parent->getPID()));
                placeholder->setMark(walked);
                walkLog.walked.push_back(placeholder);
                parents->setPartnerAt(slot, placeholder, true, true);
            }
            continue;
        }
        // Both parents are done: partners and children are only reached, so a walk climbs
        // ancestries and the rest waits for later rounds.
        for (GFamily* family : person->getPartnerships()) {
            markFamily(family);
            reach(family->getOtherPartner(person));
            for (GPerson* child : family->getChildren())
                reach(child);
        }
        person->setMark(walked);
        walkLog.walked.push_back(person);
        path.pop_back();
    }
}

// Moves, round by round, everything connected to the first staged person into the database; staged
// persons and families that were never reached stay staged.
void GMankind::transferComponents()
{
    // The marks are reset first because the walk reads them as walk states.
    for (GPerson* person : stagedPersons)
        person->setMark(unreached);
    for (GFamily* family : stagedFamilies)
        family->setMark(0);
    // Before any walk, so that no family moved into the database is dissolved afterwards.
    std::vector<GFamily*> dissolved;
    for (GPerson* person : stagedPersons)
        mergeDuplicatePartnerships(person, dissolved);
    removeDissolvedFamilies(dissolved);

    // Each round walks from the first staged person that was reached but not walked, and moves
    // what the walk took, in staged order, into the database.
    std::unordered_map<const GPerson*, std::size_t> personIndex;
    std::unordered_map<const GFamily*, std::size_t> familyIndex;
    for (std::size_t k = 0; k < stagedPersons.size(); ++k)
        personIndex[stagedPersons[k]] = k;
    for (std::size_t k = 0; k < stagedFamilies.size(); ++k)
        familyIndex[stagedFamilies[k]] = k;
    std::vector<bool> personMoved(stagedPersons.size(), false);
    std::vector<bool> familyMoved(stagedFamilies.size(), false);
    // A min-heap of staged indices, so each round starts at the earliest staged person still
    // waiting.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> waiting;

    std::size_t next = 0;
    bool walking = !stagedPersons.empty();
    while (walking) {
        walkLog = {};
        // Persons past this count after the walk are the walk's loop placeholders.
        const std::size_t knownPersons = stagedPersons.size();
        checkAncestorLoops(stagedPersons[next]);
        for (std::size_t k = knownPersons; k < stagedPersons.size(); ++k)
            personIndex[stagedPersons[k]] = k;  // placeholders of this walk
        personMoved.resize(stagedPersons.size(), false);

        std::vector<std::size_t> movedNow;
        for (const GPerson* person : walkLog.walked)
            movedNow.push_back(personIndex.at(person));
        // Sorting keeps staged order among the persons moved in one round.
        std::sort(movedNow.begin(), movedNow.end());
        for (const std::size_t k : movedNow) {
            personMoved[k] = true;
            persons.push_back(stagedPersons[k]);
        }
        movedNow.clear();
        for (const GFamily* family : walkLog.families)
            movedNow.push_back(familyIndex.at(family));
        std::sort(movedNow.begin(), movedNow.end());
        for (const std::size_t k : movedNow) {
            familyMoved[k] = true;
            families.push_back(stagedFamilies[k]);
        }
        // A person can be queued several times; entries already moved or walked are skipped below.
        for (const GPerson* person : walkLog.reached)
            waiting.push(personIndex.at(person));

        walking = false;
        // Rounds go on until no reached person is left, so everything linked to the first staged
        // person is walked.
        while (!waiting.empty() && !walking) {
            next = waiting.top();
            waiting.pop();
            walking = !personMoved[next] && stagedPersons[next]->getMark() == reached;
        }
    }
    walkLog = {};

    // Moved records lose the staged flag; the others are packed to the front in order and stay
    // staged.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < stagedPersons.size(); ++k) {
        if (personMoved[k])
            stagedPersons[k]->setStaged(false);
        else
            stagedPersons[kept++] = stagedPersons[k];
    }
    stagedPersons.resize(kept);
    kept = 0;
    for (std::size_t k = 0; k < stagedFamilies.size(); ++k) {
        if (familyMoved[k])
            stagedFamilies[k]->setStaged(false);
        else
            stagedFamilies[kept++] = stagedFamilies[k];
    }
    stagedFamilies.resize(kept);
    // Root and current become the first person in persons, or null when it is empty.
    rootPerson = currentPerson = persons.empty() ? nullptr : persons.front();
}
