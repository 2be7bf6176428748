#include "scripting/engine/gscriptstate.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "scripting/engine/grexxcall.h"
#include "scripting/engine/scriptsortkey.h"

#include <algorithm>

void GScriptState::rebuild(const GMankind& database)
{
    int index = 0;
    personList = database.personArray(index);
    familyList = database.familyArray(index);
    indexPersons();
    indexFamilies();
    personIndex = 0;
    familyIndex = 0;
    currentPerson = database.getCurrentPerson();
    if (const auto found = personPositions.find(currentPerson); found != personPositions.end())
        personIndex = found->second;
    else
        currentPerson = personList.empty() ? nullptr : personList.front();
    currentFamily = familyList.empty() ? nullptr : familyList.front();
    personStack.clear();
    familyStack.clear();
    importOpen = false;
}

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
    currentPerson = personIndex < personList.size() ? personList[personIndex] : nullptr;
    currentFamily = familyIndex < familyList.size() ? familyList[familyIndex] : nullptr;
}

void GScriptState::setPerson(GPerson* person)
{
    currentPerson = person;
    if (const auto found = personPositions.find(person); found != personPositions.end())
        personIndex = found->second;
}

void GScriptState::setFamily(GFamily* family)
{
    currentFamily = family;
    if (const auto found = familyPositions.find(family); found != familyPositions.end())
        familyIndex = found->second;
}

void GScriptState::indexPersons()
{
    personPositions.clear();
    personPositions.reserve(personList.size());
    for (std::size_t i = 0; i < personList.size(); ++i)
        personPositions.emplace(personList[i], i);
}

void GScriptState::indexFamilies()
{
    familyPositions.clear();
    familyPositions.reserve(familyList.size());
    for (std::size_t i = 0; i < familyList.size(); ++i)
        familyPositions.emplace(familyList[i], i);
}

GScriptState::Move GScriptState::selectPerson(std::string_view move, const GMankind& database)
{
    GPerson* target = nullptr;
    switch (move.empty() ? '\0' : move.front()) {
    case 'F':
        target = personList.empty() ? nullptr : personList.front();
        break;
    case 'L':
        target = personList.empty() ? nullptr : personList.back();
        break;
    case 'N':
        if (personIndex + 1 < personList.size())
            target = personList[personIndex + 1];
        break;
    case 'P':
        if (personIndex > 0 && personIndex - 1 < personList.size())
            target = personList[personIndex - 1];
        break;
    case 'O':
        target = database.getRootPerson();
        break;
    case 'R':
        target = database.getRemembered();
        break;
    case 'f':
    case 'm':
        if (familyIsNew())
            return Move::incorrect;
        if (currentFamily != nullptr)
            target = currentFamily->getPartner(move.front() == 'f' ? 1 : 2);
        break;
    case 'p':
        if (familyIsNew())
            return Move::incorrect;
        if (currentFamily != nullptr)
            target = currentFamily->getOtherPartner(currentPerson);
        break;
    default: {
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
    if (currentFamily == nullptr)
        return Move::notMoved;
    GFamily* target = nullptr;
    switch (move.empty() ? '\0' : move.front()) {
    case 'F':
        target = familyList.empty() ? nullptr : familyList.front();
        break;
    case 'L':
        target = familyList.empty() ? nullptr : familyList.back();
        break;
    case 'N':
        if (familyIndex + 1 < familyList.size())
            target = familyList[familyIndex + 1];
        break;
    case 'P':
        if (familyIndex > 0 && familyIndex - 1 < familyList.size())
            target = familyList[familyIndex - 1];
        break;
    case 'p':
        if (personIsNew())
            return Move::incorrect;
        if (currentPerson != nullptr)
            target = currentPerson->getParentFamily();
        break;
    default: {
        const auto partnership = leadingNumber(move);
        if (partnership == 0 || personIsNew())
            return Move::incorrect;
        if (currentPerson != nullptr && partnership > 0 && partnership <= currentPerson->partnershipCount())
            target = currentPerson->getPartnership(int(partnership));
        break;
    }
    }
    if (target == nullptr)
        return Move::notMoved;
    setFamily(target);
    return Move::moved;
}

bool GScriptState::doStack(std::string_view operation)
{
    if (operation.size() != 2)
        return false;
    const char what = operation[0];
    if (operation[1] == 'F') {
        switch (what) {
        case 'P':
            if (familyStack.size() >= familyStackCapacity || familyIsNew() || currentFamily == nullptr)
                return false;
            familyStack.push_back(currentFamily);
            return true;
        case 'p':
            if (familyStack.empty())
                return false;
            setFamily(familyStack.back());
            familyStack.pop_back();
            return true;
        case 'S':
            if (familyStack.empty() || familyIsNew())
                return false;
            std::swap(familyStack.back(), currentFamily);
            setFamily(currentFamily);
            return true;
        case 'D':
            if (familyStack.empty())
                return false;
            familyStack.pop_back();
            return true;
        default:
            return false;
        }
    }
    switch (what) {
    case 'P':
        if (personStack.size() >= personStackCapacity || personIsNew())
            return false;
        personStack.push_back(currentPerson);
        return true;
    case 'p':
        if (personStack.empty())
            return false;
        setPerson(personStack.back());
        personStack.pop_back();
        return true;
    case 'S':
        if (personStack.empty() || personIsNew())
            return false;
        std::swap(personStack.back(), currentPerson);
        setPerson(currentPerson);
        return true;
    case 'D':
        if (personStack.empty())
            return false;
        personStack.pop_back();
        return true;
    default:
        return false;
    }
}

void GScriptState::sortPersons(std::string_view key)
{
    std::stable_sort(personList.begin(), personList.end(), [key](const GPerson* a, const GPerson* b) {
        return compareScriptPersons(*a, *b, key) < 0;
    });
    indexPersons();
    setPerson(currentPerson);
}

void GScriptState::sortFamilies(std::string_view key)
{
    if (currentFamily == nullptr)
        return;
    std::stable_sort(familyList.begin(), familyList.end(), [key](const GFamily* a, const GFamily* b) {
        return compareScriptFamilies(*a, *b, key) < 0;
    });
    indexFamilies();
    setFamily(currentFamily);
}
