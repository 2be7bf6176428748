// A structural edit with its sweep over the full generated database, and an import of 10,000 staged
// persons.

#include "bench/support/databasegenerator.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"

#include <benchmark/benchmark.h>

namespace {

// A child without partnerships, and a family of another couple it can join without becoming
// anyone's ancestor.
struct Move {
    GPerson* child = nullptr;
    GPerson* oldParent = nullptr;
    int oldPartnership = 0;
    GPerson* newParent = nullptr;
    int newPartnership = 0;
};

int partnershipIndex(const GPerson* person, const GFamily* family)
{
    return person->getPartnerships().find(family);
}

Move findMove(const GMankind& database)
{
    Move move;
    for (GPerson* person : database.getPersons())
        if (person->hasParentFamily() && !person->hasPartnerships()) {
            move.child = person;
            move.oldParent = person->getParentFamily()->getPartner(1);
            move.oldPartnership = partnershipIndex(move.oldParent, person->getParentFamily());
            break;
        }
    for (GFamily* family : database.getFamilies())
        if (family != move.child->getParentFamily()) {
            move.newParent = family->getPartner(1);
            move.newPartnership = partnershipIndex(move.newParent, family);
        }
    return move;
}

void BM_StructuralEditWithSweep(benchmark::State& state)
{
    GMankind database;
    generateDatabase(database);
    Move move = findMove(database);
    for (auto _ : state) {
        // There and back: two sweeps over the whole database.
        database.setCurrentPerson(move.newParent);
        if (!database.addChild(move.newPartnership, move.child))
            state.SkipWithError("the child could not be moved");
        database.setCurrentPerson(move.oldParent);
        if (!database.addChild(move.oldPartnership, move.child))
            state.SkipWithError("the child could not be moved back");
    }
    state.counters["persons"] = database.personCount();
    state.counters["sweeps"] = benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StructuralEditWithSweep)->Unit(benchmark::kMillisecond);

void BM_ImportOf10000StagedPersons(benchmark::State& state)
{
    GMankind database;
    std::size_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        database.finishImport(nullptr, false, false);
        stageFamilyTree(database, GeneratorOptions::forPersons(10000));
        const std::size_t staged = database.getStagedPersons().size();
        state.ResumeTiming();
        std::string report;
        database.finishImport(&report, true, false);
        imported = staged;
    }
    state.counters["staged"] = double(imported);
    state.counters["persons"] = database.personCount();
}
BENCHMARK(BM_ImportOf10000StagedPersons)->Unit(benchmark::kMillisecond);

}  // namespace
