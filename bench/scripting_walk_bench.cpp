// A script that walks all persons of the generated database (about 32,000) and reads five fields of
// each through the external functions, beside the same loop in plain REXX that reads five fields of
// each person from stems, both run through the scripting engine in this process.
//
// Only the loops are compared: each script times its own loop with the interpreter's clock and
// writes the seconds, so neither the start of a run (the thread, registering the functions, the
// script's lists) nor filling the stems counts; of all runs the fastest of each loop is taken, the one
// least disturbed by other programs on a busy machine. Counters: plain_loop_ms, walk_loop_ms, and
// added_cost_x, what the external calls add in multiples of the plain loop (the goal: at most 3).

#include "bench/support/databasegenerator.h"
#include "database/gmankind.h"
#include "scripting/engine/gscripthost.h"
#include "scripting/engine/gscriptrun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace {

// Each script writes the number of persons read and its loop's seconds.
const char* const walkScript = R"(count = 0
call time 'R'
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
say count time('E')
)";

const char* const plainScript = R"(n = 32000
do i = 1 to n
  pid.i = i
  name.i = 'Meyer'
  first.i = 'Johann ~Georg'
  birth.i = ' 05.03.1890'
  place.i = 'Berlin'
end
count = 0
call time 'R'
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
say count time('E')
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
    std::string run(const std::string& name)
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
        if (!run.start(folder / name, "", callbacks))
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

// The seconds a script's loop took, as it wrote them after the count.
double loopSeconds(const std::string& name, std::string& count)
{
    const auto output = fixture().run(name);
    const auto blank = output.find(' ');
    count = output.substr(0, blank);
    return blank == std::string::npos ? 0 : std::strtod(output.c_str() + blank + 1, nullptr);
}

void walkAllPersons(benchmark::State& state)
{
    fixture();   // the database is generated outside the timing
    std::string count;
    std::string plainCount;
    double walk = 1e9;
    double plain = 1e9;
    for (auto _ : state) {
        const double seconds = loopSeconds("walk.orx", count);
        state.SetIterationTime(std::max(seconds, 1e-6));
        walk = std::min(walk, seconds);
        plain = std::min(plain, loopSeconds("plain.orx", plainCount));
    }
    state.counters["persons"] = fixture().database.personCount();
    state.counters["walk_loop_ms"] = 1000 * walk;
    state.counters["plain_loop_ms"] = 1000 * plain;
    state.counters["added_cost_x"] = plain > 0 ? (walk - plain) / plain : 0;
    state.SetLabel("read " + count + " and " + plainCount);
}

}  // namespace

BENCHMARK(walkAllPersons)->UseManualTime()->Unit(benchmark::kMillisecond);
