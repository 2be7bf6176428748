// The person list and the event list over the generated 32,000-person database: refilling the
// person list, re-sorting it by each sort key and the event list by each column, and the insertion
// pass after a change batch. Each stands beside its baseline in the same run: the same sort with
// the list's comparison (which folds the case of both texts in every comparison), or for the
// insertion pass one walk over the list comparing neighbours. Goal: a re-sort under 50 ms.
#include "bench/support/databasegenerator.h"
#include "database/gevent.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "windows/geventlist.h"
#include "windows/gpersonlist.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

GMankind& generated()
{
    static const std::unique_ptr<GMankind> database = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "windows_list_bench";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        auto mankind = std::make_unique<GMankind>();
        generateDatabase(*mankind);
        return mankind;
    }();
    return *database;
}

// The lists with their protected hooks reachable.
class BenchPersonList : public GPersonList {
public:
    using GPersonList::GPersonList;
    using GPersonList::compareRecords;
};

class BenchEventList : public GEventList {
public:
    using GEventList::GEventList;
    using GEventList::compareRecords;
};

BenchPersonList& personList()
{
    static BenchPersonList list(1, nullptr, generated(), IFont("DejaVu Sans", 10), GPersonList::ColumnWidths{},
                                std::string{'\x03', '\x04'});
    return list;
}

BenchEventList& eventList()
{
    static BenchEventList list(2, nullptr, generated(), GEventList::ColumnWidths{});
    return list;
}

// Sort keys: each column alone, then the default and two of several columns.
const std::string keys[] = {"\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\x08",
                            "\x03\x04", "\x06\x03", "\x05\x06\x03\x04"};

void setKeyName(benchmark::State& state, const std::string& key)
{
    std::string name = "key";
    for (const char byte : key)
        name += std::to_string(int(byte));
    state.SetLabel(name);
}

void BM_PersonListResort(benchmark::State& state)
{
    const std::string& key = keys[state.range(0)];
    setKeyName(state, key);
    BenchPersonList& list = personList();
    for (auto _ : state) {
        state.PauseTiming();
        list.setSortKey(key == "\x01" ? "\x03" : "\x01");  // from another order each time
        state.ResumeTiming();
        list.setSortKey(key);
    }
    state.counters["persons"] = list.recordCount();
}
BENCHMARK(BM_PersonListResort)->DenseRange(0, std::size(keys) - 1)->Unit(benchmark::kMillisecond);

void BM_PersonListResortBaselineComparingTexts(benchmark::State& state)
{
    const std::string& key = keys[state.range(0)];
    setKeyName(state, key);
    BenchPersonList& list = personList();
    // From the same order as the re-sort starts from.
    list.setSortKey(key == "\x01" ? "\x03" : "\x01");
    std::vector<GPerson*> persons;
    for (int row = 1; row <= list.recordCount(); ++row)
        persons.push_back(list.recordAt(row));
    list.setSortKey(key);
    for (auto _ : state) {
        std::vector<GPerson*> copy(persons.begin(), persons.end());
        std::stable_sort(copy.begin(), copy.end(),
                         [&](const GPerson* a, const GPerson* b) { return list.compareRecords(*a, *b) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PersonListResortBaselineComparingTexts)->DenseRange(0, std::size(keys) - 1)->Unit(benchmark::kMillisecond);

void BM_PersonListRefill(benchmark::State& state)
{
    BenchPersonList& list = personList();
    list.setSortKey(std::string{'\x03', '\x04'});
    for (auto _ : state) {
        list.personsCleared();
        list.personsReloaded(generated().getPersons());
    }
    state.counters["persons"] = list.recordCount();
}
BENCHMARK(BM_PersonListRefill)->Unit(benchmark::kMillisecond);

// One person renamed in a change batch: the list's insertion pass moves it to its new row.
void BM_PersonListChangeBatchInsertionPass(benchmark::State& state)
{
    GMankind& database = generated();
    BenchPersonList& list = personList();
    list.setSortKey(std::string{'\x03', '\x04'});
    GPerson* person = database.getPersons()[database.getPersons().size() / 2];
    const std::string name(person->getName());
    int round = 0;
    for (auto _ : state) {
        database.beginChange();
        person->setName(++round % 2 ? "Aaaa" : name);
        database.endChange(nullptr);
    }
}
BENCHMARK(BM_PersonListChangeBatchInsertionPass)->Unit(benchmark::kMillisecond);

void BM_PersonListChangeBatchBaselineOneWalk(benchmark::State& state)
{
    BenchPersonList& list = personList();
    list.setSortKey(std::string{'\x03', '\x04'});
    for (auto _ : state) {
        int inOrder = 0;
        for (int row = 2; row <= list.recordCount(); ++row)
            inOrder += list.compareRecords(*list.recordAt(row - 1), *list.recordAt(row)) <= 0;
        benchmark::DoNotOptimize(inOrder);
    }
}
BENCHMARK(BM_PersonListChangeBatchBaselineOneWalk)->Unit(benchmark::kMillisecond);

void BM_EventListResort(benchmark::State& state)
{
    const int column = int(state.range(0));
    state.SetLabel("column" + std::to_string(column));
    BenchEventList& list = eventList();
    for (auto _ : state) {
        state.PauseTiming();
        list.resort(column == 1 ? 2 : 1);
        state.ResumeTiming();
        list.resort(column);
    }
    state.counters["events"] = list.recordCount();
}
BENCHMARK(BM_EventListResort)->DenseRange(1, GEventList::columns)->Unit(benchmark::kMillisecond);

void BM_EventListResortBaselineComparingTexts(benchmark::State& state)
{
    const int column = int(state.range(0));
    state.SetLabel("column" + std::to_string(column));
    BenchEventList& list = eventList();
    list.resort(column == 1 ? 2 : 1);
    std::vector<GEvent*> events;
    for (int row = 1; row <= list.recordCount(); ++row)
        events.push_back(list.recordAt(row));
    list.resort(column);
    for (auto _ : state) {
        std::vector<GEvent*> copy(events.begin(), events.end());
        std::stable_sort(copy.begin(), copy.end(),
                         [&](const GEvent* a, const GEvent* b) { return list.compareRecords(*a, *b) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_EventListResortBaselineComparingTexts)->DenseRange(1, GEventList::columns)->Unit(benchmark::kMillisecond);

}  // namespace
