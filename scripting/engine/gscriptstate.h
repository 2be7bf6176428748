#pragma once

#include "scripting/engine/gpositionindex.h"

#include <cstddef>
#include <string_view>
#include <vector>

class GFamily;
class GMankind;
class GPerson;

// What a running script walks the database with: the current person and family, the script's own
// lists of all persons and families (which it may sort) with the current positions in them, the
// person and family stacks, and whether an import is being staged.
//
// Positions are kept in a table of their own, not in the records' marks, so that any number of
// records keeps its positions. "New" (the current record is a staged import record) is read from the
// record itself: a staged family holds identifiers, not persons, so the moves along the family graph
// from it are refused, and a staged record is never pushed on a stack.
//
// Used by the script thread only, with the database lock held; it holds plain pointers into the
// database, so after the database was replaced it must be rebuilt before it is used again.
class GScriptState {
public:
    enum class Move { moved, notMoved, incorrect };

    static constexpr std::size_t personStackCapacity = 1000;
    static constexpr std::size_t familyStackCapacity = 500;

    // Lists from the database as at the start of a run: the current person is the database's
    // current one, the current family the first one (none without families); stacks empty.
    void rebuild(const GMankind& database);
    void clear();

    GPerson* person() const { return currentPerson; }
    GFamily* family() const { return currentFamily; }
    bool personIsNew() const;
    bool familyIsNew() const;
    // An import record just staged becomes current; the positions in the lists stay.
    void setStagedPerson(GPerson* person) { currentPerson = person; }
    void setStagedFamily(GFamily* family) { currentFamily = family; }
    // The current person and family go back to the records at the current positions.
    void returnToListPositions();

    bool isImportOpen() const { return importOpen; }
    void setImportOpen(bool open) { importOpen = open; }

    std::size_t personPosition() const { return personIndex; }
    std::size_t familyPosition() const { return familyIndex; }
    const std::vector<GPerson*>& persons() const { return personList; }
    const std::vector<GFamily*>& families() const { return familyList; }

    // The moves of selectPerson and selectFamily, the stack operations of doStack ("Pp", "SF", ...)
    // and the sorts, with the rules of the script functions.
    Move selectPerson(std::string_view move, const GMankind& database);
    Move selectFamily(std::string_view move);
    bool doStack(std::string_view operation);
    void sortPersons(std::string_view key);
    void sortFamilies(std::string_view key);

private:
    // A record reached otherwise than by its list position; the position follows it when listed.
    void setPerson(GPerson* person);
    void setFamily(GFamily* family);

    GPerson* currentPerson = nullptr;
    GFamily* currentFamily = nullptr;
    std::vector<GPerson*> personList;
    std::vector<GFamily*> familyList;
    std::size_t personIndex = 0;
    std::size_t familyIndex = 0;
    GPositionIndex<GPerson> personPositions;
    GPositionIndex<GFamily> familyPositions;
    std::vector<GPerson*> personStack;
    std::vector<GFamily*> familyStack;
    bool importOpen = false;
};
