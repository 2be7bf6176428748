/*
 * Keeps the position a script walks the database with: a current person and family, sortable
 * copies of the database's person and family lists with an index into each, and bounded stacks of
 * saved records. rebuild seeds all of this from the database. selectPerson and selectFamily either
 * step along a list, moving index and record together, or jump along the family graph, after which
 * setPerson and setFamily look the record up so the list index follows it. Sorting drops the
 * cached positions before the current record is found again.
 */
#include "scripting/engine/gscriptstate.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "scripting/engine/grexxcall.h"
#include "scripting/engine/scriptsortkey.h"

#include <algorithm>
#include <optional>

void GScriptState::rebuild(const GMankind& database)
{
    int index = 0;
    // The index written by personArray is taken as the current person's position and is checked
    // against the database below.
    personList = database.personArray(index);
    int firstFamily = 0;
    familyList = database.familyArray(firstFamily);
    // The lists were just replaced, so any positions cached for the old lists are dropped.
    personPositions.invalidate();
    familyPositions.invalidate();
    personIndex = std::size_t(index);
    familyIndex = 0;
    currentPerson = personIndex < personList.size() ? personList[personIndex] : nullptr;
    // A position that is out of range, or that holds another record, makes the run start at the
    // first listed person instead. For example, with 3 persons and index 5 the current person
    // becomes persons[0] and the index becomes 0.
    if (currentPerson != database.getCurrentPerson()) {
        personIndex = 0;
        currentPerson = personList.empty() ? nullptr : personList.front();
    }
    currentFamily = familyList.empty() ? nullptr : familyList.front();
    personStack.clear();
    familyStack.clear();
    importOpen = false;
}

namespace {

// The position a list move (F first, L last, N next, P previous) goes to from `index` in a list of
// `size`; `size` when the move finds no target, nullopt when the letter is no list move.
std::optional<std::size_t> listMove(char move, std::size_t index, std::size_t size)
{
    // Returning size means there is no target. For example, N at index 4 of 5 gives 5 and P at
    // index 0 gives size, and the caller reports either as notMoved.
    switch (move) {
    case 'F':
        return size > 0 ? 0 : size;
    case 'L':
        return size > 0 ? size - 1 : size;
    case 'N':
        return index + 1 < size ? index + 1 : size;
    case 'P':
        // The check index - 1 < size also refuses an index left beyond the end, such as index 7 in
        // a list of 5. An index equal to size still steps back to the last record.
        return index > 0 && index - 1 < size ? index - 1 : size;
    default:
        return std::nullopt;
    }
}

// A stack operation (P push, p pop, S swap with the top, D drop the top) on one of the stacks.
// Pushing and swapping need a current record that may go on a stack.
template <class Record>
bool stackOperation(char operation, std::vector<Record*>& stack, std::size_t capacity, Record*& current,
                    bool mayStack)
{
    // P pushes the current record and it stays current. p makes the top current and removes it, S
    // exchanges the top with the current record, and D discards the top without changing the
    // current record.
    switch (operation) {
    case 'P':
        // A full stack refuses the push; the limit is 1000 persons or 500 families.
        if (stack.size() >= capacity || !mayStack)
            return false;
        stack.push_back(current);
        return true;
    case 'p':
        if (stack.empty())
            return false;
        current = stack.back();
        stack.pop_back();
        return true;
    case 'S':
        if (stack.empty() || !mayStack)
            return false;
        std::swap(stack.back(), current);
        return true;
    case 'D':
        if (stack.empty())
            return false;
        stack.pop_back();
        return true;
    default:
        return false;
    }
}

}  // namespace

// Assigning a default state empties the lists, stacks and position caches and sets both current
// records to null.
void GScriptState::clear()
{
    *this = GScriptState();
}

bool GScriptState::personIsNew() const
{
    return currentPerson != nullptr && currentPerson->isStaged();
}

bool GScriptState::familyIsNew() const
{
    return currentFamily != nullptr && currentFamily->isStaged();
}

void GScriptState::returnToListPositions()
{
    // An index past the end of a list yields no current record rather than a stale one.
    currentPerson = personIndex < personList.size() ? personList[personIndex] : nullptr;
    currentFamily = familyIndex < familyList.size() ? familyList[familyIndex] : nullptr;
}

void GScriptState::setPerson(GPerson* person)
{
    currentPerson = person;
    // When the record is not found in the list, the index stays where it was.
    if (const auto position = personPositions.find(personList, person))
        personIndex = *position;
}

void GScriptState::setFamily(GFamily* family)
{
    currentFamily = family;
    if (const auto position = familyPositions.find(familyList, family))
        familyIndex = *position;
}

GScriptState::Move GScriptState::selectPerson(std::string_view move, const GMankind& database)
{
    // An empty move is treated as the letter '\0', which matches no list move and no named target.
    const char letter = move.empty() ? '\0' : move.front();
    if (const auto listed = listMove(letter, personIndex, personList.size())) {
        // When a list move has no target, the current person and the index stay unchanged.
        if (*listed >= personList.size())
            return Move::notMoved;
        personIndex = *listed;
        currentPerson = personList[personIndex];
        return Move::moved;
    }
    GPerson* target = nullptr;
    switch (letter) {
    case 'O':
        target = database.getRootPerson();
        break;
    case 'R':
        target = database.getRemembered();
        break;
    case 'f':
    case 'm':
        // A move from a staged family answers incorrect rather than notMoved, so the script can
        // tell the two cases apart.
        if (familyIsNew())
            return Move::incorrect;
        if (currentFamily != nullptr)
            target = currentFamily->getPartner(letter == 'f' ? 1 : 2);
        break;
    case 'p':
        if (familyIsNew())
            return Move::incorrect;
        if (currentFamily != nullptr)
            target = currentFamily->getOtherPartner(currentPerson);
        break;
    default: {
        // Any other text is read as a child number, so '2' selects the second child. A 0 is
        // incorrect, while a negative number or one above childCount leaves the person unmoved;
        // for example, '3' in a family with 2 children answers notMoved.
        const auto child = leadingNumber(move);
        if (child == 0 || familyIsNew())
            return Move::incorrect;
        if (currentFamily != nullptr && child > 0 && child <= currentFamily->childCount())
            target = currentFamily->getChild(int(child));
        break;
    }
    }
    if (target == nullptr)
        return Move::notMoved;
    setPerson(target);
    return Move::moved;
}

GScriptState::Move GScriptState::selectFamily(std::string_view move)
{
    // With no current family nothing moves, list moves included.
    if (currentFamily == nullptr)
        return Move::notMoved;
    const char letter = move.empty() ? '\0' : move.front();
    if (const auto listed = listMove(letter, familyIndex, familyList.size())) {
        if (*listed >= familyList.size())
            return Move::notMoved;
        familyIndex = *listed;
        currentFamily = familyList[familyIndex];
        return Move::moved;
    }
    GFamily* target = nullptr;
    if (letter == 'p') {
        if (personIsNew())
            return Move::incorrect;
        target = currentPerson != nullptr ? currentPerson->getParentFamily() : nullptr;
    } else {
        const auto partnership = leadingNumber(move);
        // Partnership numbers count from 1 like child numbers. A 0 is incorrect, and a number
        // above partnershipCount answers notMoved.
        if (partnership == 0 || personIsNew())
            return Move::incorrect;
        if (currentPerson != nullptr && partnership > 0 && partnership <= currentPerson->partnershipCount())
            target = currentPerson->getPartnership(int(partnership));
    }
    if (target == nullptr)
        return Move::notMoved;
    setFamily(target);
    return Move::moved;
}

bool GScriptState::doStack(std::string_view operation)
{
    // An operation is exactly two letters: the operation itself, then F for the family stack or
    // any other letter for the person stack. For example, 'SF' swaps on the family stack and 'pP'
    // pops the person stack.
    if (operation.size() != 2)
        return false;
    const char what = operation[0];
    if (operation[1] == 'F') {
        // A family may be pushed or swapped only when one is current and it is not a staged
        // record.
        const bool mayStack = currentFamily != nullptr && !familyIsNew();
        if (!stackOperation(what, familyStack, familyStackCapacity, currentFamily, mayStack))
            return false;
        // A pop or swap may have changed the current record, so its list position is looked up
        // again.
        setFamily(currentFamily);
        return true;
    }
    if (!stackOperation(what, personStack, personStackCapacity, currentPerson, !personIsNew()))
        return false;
    setPerson(currentPerson);
    return true;
}

void GScriptState::sortPersons(std::string_view key)
{
    // A stable sort keeps records that compare equal under the key in their previous order, so a
    // sort by one key followed by a sort by another combines the two.
    std::stable_sort(personList.begin(), personList.end(), [key](const GPerson* a, const GPerson* b) {
        return compareScriptPersons(*a, *b, key) < 0;
    });
    // Every index may have changed, so the position cache is dropped before the current person's
    // new index is found.
    personPositions.invalidate();
    setPerson(currentPerson);
}

void GScriptState::sortFamilies(std::string_view key)
{
    // With no current family, the family list is left unsorted.
    if (currentFamily == nullptr)
        return;
    std::stable_sort(familyList.begin(), familyList.end(), [key](const GFamily* a, const GFamily* b) {
        return compareScriptFamilies(*a, *b, key) < 0;
    });
    familyPositions.invalidate();
    setFamily(currentFamily);
}
