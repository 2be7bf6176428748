#pragma once

#include <string>

class GMankind;

// Realistic genealogies for the benchmarks: founding couples, then generation after generation of
// children who marry each other or newcomers, with names, dates, places, occupations, a few memos,
// attached files and user-field values; events with participants and roles. The line of the first
// founding couple never dies out, so that the tree that the import keeps (what is connected to the
// first person) holds nearly every person generated. The same options always give the same database.
struct GeneratorOptions {
    int generations = 12;
    int foundingFamilies = 1000;  // about 32,000 persons in 12,000 families over 12 generations
    int events = 5000;
    unsigned seed = 1;

    // Options for a tree of about `persons` persons (within about 2 % from 500 to 32,000).
    static GeneratorOptions forPersons(int persons);
};

// Stages the family tree in the import staging area (persons and families linked by PID); user
// fields are defined in the database.
void stageFamilyTree(GMankind& database, const GeneratorOptions& options = {});

// Replaces the database by a generated one: the staged tree imported, then the events.
void generateDatabase(GMankind& database, const GeneratorOptions& options = {});

// The generated database as data file bytes, magic included.
std::string generateDataFile(const GeneratorOptions& options = {});
