// A script that walks all persons of the generated database (about 32,000) and reads five fields of
// each through the external functions, beside the same loop in plain REXX that reads five fields of
// each person from stems, both run through the scripting engine in this process.
//
// Only the loops are compared: each run is timed by processor time (which other programs on a busy
// machine do not inflate as they do the elapsed time), taking the fastest of each kind of run, and the
// cost of starting a run (the thread, registering the functions, the script's lists) and of filling
// the stems is taken off by runs that stop before the loop. Counters: plain_loop_ms and walk_loop_ms, and added_cost_x, what the
// external calls add in multiples of the plain loop (the goal: at most 3).

#include "bench/support/databasegenerator.h"
#include "database/gmankind.h"
#include "scripting/engine/gscripthost.h"
#include "scripting/engine/gscriptrun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <time.h>
#include <unistd.h>

namespace {

// With the argument "start" the script ends before its loop.
const char* const walkScript = R"(if arg(1) = 'start' then exit
count = 0
more = selectPerson('F')
do while more
  pid = getPID()
  name = getName()
  first = getFirstName()
  birth = getBirthDate()
  place = getBirthPlace()
  count = count + 1
  more = selectPerson('N')
end
say count
)";

const char* const plainScript = R"(n = 32000
do i = 1 to n
  pid.i = i
  name.i = 'Meyer'
  first.i = 'Johann ~Georg'
  birth.i = ' 05.03.1890'
  place.i = 'Berlin'
end
if arg(1) = 'start' then exit
count = 0
i = 1
more = 1
do while more
  pid = pid.i
  name = name.i
  first = first.i
  birth = birth.i
  place = place.i
  count = count + 1
  i = i + 1
  more = i <= n
end
say count
)";

class QuietHost : public GScriptHost {
public:
    std::string dataFileName() override { return {}; }
    std::string chooseFile(const std::string&, const std::string&) override { return {}; }
    bool keepImportLeftovers() override { return false; }
};

struct Fixture {
    Fixture()
    {
        generateDatabase(database);
        folder = std::filesystem::temp_directory_path() / ("orvan-script-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "walk.orx") << walkScript;
        std::ofstream(folder / "plain.orx") << plainScript;
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    // Runs one script to its end; its output (the count) is returned.
    std::string run(const std::string& name, const std::string& argument)
    {
        GScriptRun run(database, host);
        std::mutex lock;
        std::condition_variable changed;
        std::string output;
        bool ended = false;
        GRexxThread::Callbacks callbacks;
        callbacks.output = [&](std::string_view chunk) {
            std::scoped_lock guard(lock);
            output += chunk;
        };
        callbacks.ended = [&](const GRexxRunResult&) {
            std::scoped_lock guard(lock);
            ended = true;
            changed.notify_all();
        };
        if (!run.start(folder / name, argument, callbacks))
            return "not started";
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return ended; });
        guard.unlock();
        run.wait();
        return output;
    }

    GMankind database;
    QuietHost host;
    std::filesystem::path folder;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The processor time of one run (the script thread's work; the waiting threads add next to
// nothing), which other programs on a busy machine do not inflate as they do the elapsed time.
double secondsOf(const std::string& name, const std::string& argument, std::string& output)
{
    const double start = processSeconds();
    output = fixture().run(name, argument);
    return processSeconds() - start;
}

// The least processor time each kind of run took over the iterations: the runs least disturbed.
struct Fastest {
    double seconds = 1e9;
    void take(double value) { seconds = std::min(seconds, value); }
};

void walkAllPersons(benchmark::State& state)
{
    fixture();   // the database is generated outside the timing
    std::string output;
    std::string ignored;
    Fastest walk;
    Fastest walkStart;
    Fastest plain;
    Fastest plainStart;
    for (auto _ : state) {
        const double whole = secondsOf("walk.orx", "", output);
        const double start = secondsOf("walk.orx", "start", ignored);
        state.SetIterationTime(std::max(whole - start, 1e-9));
        walk.take(whole);
        walkStart.take(start);
        plain.take(secondsOf("plain.orx", "", ignored));
        plainStart.take(secondsOf("plain.orx", "start", ignored));
    }
    const double walkLoop = walk.seconds - walkStart.seconds;
    const double plainLoop = plain.seconds - plainStart.seconds;
    state.counters["persons"] = fixture().database.personCount();
    state.counters["walk_loop_ms"] = 1000 * walkLoop;
    state.counters["plain_loop_ms"] = 1000 * plainLoop;
    state.counters["added_cost_x"] = plainLoop > 0 ? (walkLoop - plainLoop) / plainLoop : 0;
    state.SetLabel("count " + output.substr(0, output.find('\n')));
}

}  // namespace

BENCHMARK(walkAllPersons)->UseManualTime()->Unit(benchmark::kMillisecond);
