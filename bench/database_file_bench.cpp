// Saving and loading the generated 32,000-person database, each beside a baseline measured in the
// same run: reading the same bytes from memory and scanning them once.

#include "bench/support/databasegenerator.h"
#include "database/gmankind.h"
#include "platform/largeblock.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// The generated database, or the data file named by ORVAN_BENCH_DATA_FILE (to time the very file
// that other programs are timed on).
const std::string& dataFile()
{
    static const std::string file = [] {
        const char* name = std::getenv("ORVAN_BENCH_DATA_FILE");
        if (!name)
            return generateDataFile();
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return file;
}

// The fastest of several runs of: copy the bytes out of a stream, add them all up.
double baselineSeconds(const std::string& bytes)
{
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
        const auto start = Clock::now();
        std::istringstream in(bytes);
        std::string copy(bytes.size(), '\0');
        in.read(copy.data(), std::streamsize(copy.size()));
        const unsigned sum = std::accumulate(copy.begin(), copy.end(), 0u,
                                             [](unsigned a, char c) { return a + static_cast<unsigned char>(c); });
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// A stream that takes the bytes and keeps none, as the operating system's file cache would.
class DiscardingBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
};

class DiscardingStream : public std::ostream {
public:
    DiscardingStream() : std::ostream(&buffer) {}

private:
    DiscardingBuffer buffer;
};

// Bytes the program holds from the allocator (the large blocks it maps one by one included) and
// the record store's blocks mapped in large pages.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + LargeBlock::mappedBytes();
}

// Loads the file outside the timed part of a benchmark.
void loadFrom(GMankind& database, const std::string& bytes)
{
    std::istringstream in(bytes);
    GMankind::checkMagic(in);
    database.readFile(in);
}

// The seconds one load of the bytes takes; a refused file ends the benchmark with its reason.
double timedLoad(benchmark::State& state, GMankind& database, const std::string& bytes)
{
    std::istringstream in(bytes);
    const auto start = Clock::now();
    GMankind::checkMagic(in);
    const bool loaded = database.readFile(in);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!loaded)
        state.SkipWithError(database.fileError().c_str());
    return seconds;
}

void reportAgainstBaseline(benchmark::State& state, double seconds, std::size_t iterations, double baseline)
{
    const double perIteration = seconds / double(iterations);
    state.counters["baseline_ms"] = baseline * 1e3;
    state.counters["ratio"] = perIteration / baseline;
}

void BM_ReadFileWithCheckNumbers(benchmark::State& state)
{
    const std::string& bytes = dataFile();
    const double baseline = baselineSeconds(bytes);
    GMankind database;
    double seconds = 0;
    std::size_t iterations = 0;
    for (auto _ : state) {
        database.newDatabase();  // load into a new database, as at start-up
        seconds += timedLoad(state, database, bytes);
        ++iterations;
    }
    reportAgainstBaseline(state, seconds, iterations, baseline);

    // Memory the loaded database holds, against the file's size.
    database.newDatabase();
    const auto before = heapInUse();
    loadFrom(database, bytes);
    const auto after = heapInUse();
    const double persons = database.personCount();
    state.counters["persons"] = persons;
    state.counters["families"] = database.familyCount();
    state.counters["events"] = database.eventCount();
    state.counters["memory_per_person"] = double(after - before) / persons;
    state.counters["file_bytes_per_person"] = double(bytes.size()) / persons;
}
BENCHMARK(BM_ReadFileWithCheckNumbers)->Unit(benchmark::kMillisecond);

// Opening a file while another is open: the old database is freed first, as a user pays for it.
void BM_ReadFileOverOpenDatabase(benchmark::State& state)
{
    const std::string& bytes = dataFile();
    const double baseline = baselineSeconds(bytes);
    GMankind database;
    loadFrom(database, bytes);
    double seconds = 0;
    std::size_t iterations = 0;
    for (auto _ : state) {
        seconds += timedLoad(state, database, bytes);
        ++iterations;
    }
    reportAgainstBaseline(state, seconds, iterations, baseline);
}
BENCHMARK(BM_ReadFileOverOpenDatabase)->Unit(benchmark::kMillisecond);

void BM_WriteFile(benchmark::State& state)
{
    const std::string& bytes = dataFile();
    const double baseline = baselineSeconds(bytes);
    GMankind database;
    loadFrom(database, bytes);
    double seconds = 0;
    std::size_t iterations = 0;
    for (auto _ : state) {
        DiscardingStream out;
        const auto start = Clock::now();
        const bool written = database.writeFile(out);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++iterations;
        if (!written)
            state.SkipWithError(database.fileError().c_str());
    }
    reportAgainstBaseline(state, seconds, iterations, baseline);
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);

}  // namespace
