#include "scripting/engine/grexxcall.h"
#include "scripting/engine/grexxthread.h"
#include "tests/scripting/engine/rexxrunsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cctype>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// describe(...): the argument count, then per argument its length or "null" when left out.
APIRET APIENTRY describe(PCSZ, ULONG count, PRXSTRING arguments, PCSZ, PRXSTRING result)
{
    GRexxCall call(count, arguments, result);
    std::string text = std::to_string(call.count());
    for (unsigned long i = 0; i < call.count(); ++i) {
        const auto argument = call.argument(i);
        text += argument ? " " + std::to_string(argument->size()) : " null";
    }
    return call.setResult(text) ? 0 : 1;
}

APIRET APIENTRY repeat(PCSZ, ULONG count, PRXSTRING arguments, PCSZ, PRXSTRING result)
{
    GRexxCall call(count, arguments, result);
    const auto times = call.argument(0);
    if (call.count() != 1 || !times)
        return 1;
    return call.setResult(std::string(static_cast<std::size_t>(leadingNumber(*times)), 'x')) ? 0 : 1;
}

APIRET APIENTRY nothing(PCSZ, ULONG count, PRXSTRING arguments, PCSZ, PRXSTRING result)
{
    GRexxCall(count, arguments, result).setNoResult();
    return 0;
}

APIRET APIENTRY refuse(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING)
{
    return 1;
}

std::array<void (*)(int), 3> handlersDuringRun{};

APIRET APIENTRY probeSignals(PCSZ, ULONG count, PRXSTRING arguments, PCSZ, PRXSTRING result)
{
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int i = 0; i < 3; ++i) {
        struct sigaction action;
        sigaction(signals[i], nullptr, &action);
        handlersDuringRun[std::size_t(i)] = action.sa_handler;
    }
    GRexxCall(count, arguments, result).setNoResult();
    return 0;
}

// holdThenRead(): the moment a single stop signal can miss. The function waits until Stop has been
// pressed, raises the halt as the signal's handler or the script's last SAY would (the interpreter
// has made its last check of it for this clause), and only then goes into a read that nobody
// answers: the write end of the pipe stays open and unwritten.
struct HeldRead {
    int readEnd = -1;
    std::atomic<bool> held = false;
    std::atomic<bool> stopPressed = false;
} heldRead;

APIRET APIENTRY holdThenRead(PCSZ, ULONG count, PRXSTRING arguments, PCSZ, PRXSTRING result)
{
    GRexxCall call(count, arguments, result);
    heldRead.held = true;
    heldRead.held.notify_all();
    heldRead.stopPressed.wait(false);
    GRexxThread::haltIfAsked();
    char byte = 0;
    const auto got = ::read(heldRead.readEnd, &byte, 1);
    return call.setResult(got < 0 ? "interrupted" : "read") ? 0 : 1;
}

constexpr GExternalFunction testFunctions[] = {
    {"describe", describe}, {"repeat", repeat},           {"nothing", nothing},
    {"refuse", refuse},     {"probeSignals", probeSignals}, {"holdThenRead", holdThenRead},
};

GRexxThread::Hooks testHooks()
{
    return {testFunctions, {}, {}};
}

struct Finished {
    std::string output;
    GRexxRunResult result;
};

Finished runText(const std::string& text, const std::string& argument = "")
{
    TemporaryFolder folder;
    GRexxThread thread;
    CollectedRun run;
    EXPECT_TRUE(thread.start(writeScript(folder.path(), "t.orx", text), argument, testHooks(), run.callbacks()));
    Finished finished{run.wait(), run.result()};
    thread.wait();
    return finished;
}

// Polls until the condition holds; false when it did not within the limit.
template <class Condition>
bool holdsWithin(std::chrono::seconds limit, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The process is gone, or a zombie that no one has reaped yet (its parent was ended).
bool hasEnded(pid_t pid)
{
    const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const auto state = stat.find(") ");
    return stat.empty() || (state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0);
}

// The process id a shell wrote into the file, once the whole line is there; 0 until then.
pid_t writtenPid(const std::filesystem::path& file)
{
    const std::string text = readWholeFile(file);
    return text.ends_with('\n') ? pid_t(std::atol(text.c_str())) : 0;
}

// True when a thread of this process is blocked writing to a full pipe.
bool aThreadWaitsInAPipeWrite()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (readWholeFile(task.path() / "wchan").ends_with("pipe_write"))   // anon_pipe_write on newer kernels
            return true;
    return false;
}

}  // namespace

TEST(RexxThread, CapturesEverythingTheScriptWritesAndItsReturnCodes)
{
    const auto finished = runText("parse arg a\n"
                                  "say 'arg=' || a\n"
                                  "call charout , 'no line end;'\n"
                                  "call lineout , 'line'\n"
                                  "call lineout '<stderr>', 'to stderr'\n"
                                  "exit 3\n",
                                  "given words");
    EXPECT_EQ(finished.output, "arg=given words\nno line end;line\nto stderr\n");
    EXPECT_EQ(finished.result.interpreterCode, 0);
    EXPECT_EQ(finished.result.scriptCode, 3);
}

TEST(RexxThread, HandsArgumentsAndResultsOverAsCountedStrings)
{
    const auto finished = runText("say describe()\n"
                                  "say describe('ab', , 'c'||'00'x||'d')\n"
                                  "say describe(, 'b')\n"
                                  "say describe('a', )\n"
                                  "say length(repeat(255)) length(repeat(256)) length(repeat(5000))\n"
                                  "say length(nothing())\n"
                                  "call nothing\n"
                                  "say 'result is' result\n");
    EXPECT_EQ(finished.output, "0\n3 2 null 3\n2 null 1\n1 1\n255 256 5000\n0\nresult is \n");
}

TEST(RexxThread, ARefusedCallIsError40InTheScript)
{
    const auto finished = runText("say 'before'\nx = refuse()\nsay 'after'\n");
    EXPECT_NE(finished.output.find("before\n"), std::string::npos);
    EXPECT_NE(finished.output.find("Error 40"), std::string::npos);
    EXPECT_EQ(finished.output.find("after"), std::string::npos);
    EXPECT_EQ(finished.result.interpreterCode, -40);
}

TEST(RexxThread, AnUnknownFunctionIsAnErrorAndRunsNothing)
{
    TemporaryFolder folder;
    const auto marker = folder / "marker";
    const auto finished = runText("say noSuchFunction('; touch " + marker.string() + "')\n"
                                  "say 'not reached'\n");
    EXPECT_EQ(finished.result.interpreterCode, -43);
    EXPECT_NE(finished.output.find("Error 43"), std::string::npos);
    EXPECT_EQ(finished.output.find("not reached"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RexxThread, StopEndsALoopingScript)
{
    TemporaryFolder folder;
    GRexxThread thread;
    CollectedRun run;
    ASSERT_TRUE(thread.start(writeScript(folder.path(), "loop.orx",
                                         "say 'looping'\ndo forever\n  nop\nend\n"),
                             "", testHooks(), run.callbacks()));
    EXPECT_TRUE(thread.isRunning());
    thread.stop();
    const auto output = run.wait();
    thread.wait();
    EXPECT_EQ(run.result().interpreterCode, -4);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_NE(output.find("Program interrupted"), std::string::npos);
}

TEST(RexxThread, StopEndsAScriptWaitingForACommand)
{
    TemporaryFolder folder;
    const auto pidFile = folder / "command.pid";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a command", "say 'waiting'\naddress system 'echo $$ >" + pidFile.string() + "; exec sleep 60'\nsay 'after'\n"},
        {"a command's own child", "say 'waiting'\naddress system 'sh -c \"echo \\$$ >" + pidFile.string()
                                     + "; exec sleep 60\"; echo late'\nsay 'after'\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove(pidFile);
        GRexxThread thread;
        CollectedRun run;
        ASSERT_TRUE(thread.start(writeScript(folder.path(), "blocked.orx", text), "", testHooks(), run.callbacks()));
        ASSERT_TRUE(holdsWithin(std::chrono::seconds(20), [&] { return !readWholeFile(pidFile).empty(); }));
        const pid_t command = pid_t(std::atol(readWholeFile(pidFile).c_str()));
        thread.stop();
        const auto output = run.wait();   // bounded by the test's time limit, not by a clock here
        thread.wait();
        EXPECT_EQ(run.result().interpreterCode, -4) << output;
        EXPECT_EQ(output.find("after"), std::string::npos) << output;
        EXPECT_EQ(output.find("\nlate\n"), std::string::npos) << output;   // the traced clause names it
        EXPECT_TRUE(holdsWithin(std::chrono::seconds(20), [&] { return hasEnded(command); })) << "the command runs on";
    }
}

TEST(RexxThread, StopEndsAScriptThatGoesIntoAReadJustAfterTheHaltWasRaised)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    heldRead.readEnd = ends[0];
    heldRead.held = false;
    heldRead.stopPressed = false;
    TemporaryFolder folder;
    GRexxThread thread;
    CollectedRun run;
    ASSERT_TRUE(thread.start(writeScript(folder.path(), "held.orx", "say holdThenRead()\nsay 'after'\n"), "",
                             testHooks(), run.callbacks()));
    heldRead.held.wait(false);
    thread.stop();
    heldRead.stopPressed = true;
    heldRead.stopPressed.notify_all();
    const bool ended = holdsWithin(std::chrono::seconds(20), [&] { return !thread.isRunning(); });
    if (!ended) {
        EXPECT_EQ(::write(ends[1], "x", 1), 1);   // lets the script go, so that the test can end
    }
    EXPECT_TRUE(ended) << "Stop left the script waiting in its read";
    const auto output = run.wait();
    thread.wait();
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(run.result().interpreterCode, -4) << output;
    EXPECT_NE(output.find("interrupted\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("after"), std::string::npos) << output;
}

// Scripts that wait to read named pipes nobody writes, stopped again and again: the halt may come at
// any point of the wait, also while the script goes into it, and a script that takes the halt itself
// and then waits on another pipe must end as well.
TEST(RexxThread, StopEndsAScriptWaitingForAWriterThatNeverComesEveryTime)
{
    TemporaryFolder folder;
    const std::filesystem::path fifos[] = {folder / "nobody-writes", folder / "nobody-writes-either"};
    for (const auto& fifo : fifos)
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto read = [&](int which) { return "x = linein('" + fifos[which].string() + "')\n"; };
    struct Case {
        const char* what;
        std::string text;
        long interpreterCode;
        const char* shown;
    };
    const Case cases[] = {
        {"a read", "say 'reading'\n" + read(0) + "say 'read' x\n", -4, "reading\n"},
        {"a read in the script's own halt handler",
         "signal on halt name halted\nsay 'reading'\n" + read(0) + "say 'read' x\nexit 1\nhalted:\nsay 'halted'\n"
             + read(1) + "say 'gave up'\nexit 2\n",
         0, "halted\ngave up\n"},
    };
    for (int time = 1; time <= 5; ++time)
        for (const auto& [what, text, interpreterCode, shown] : cases) {
            SCOPED_TRACE(std::string(what) + ", time " + std::to_string(time));
            GRexxThread thread;
            CollectedRun run;
            ASSERT_TRUE(thread.start(writeScript(folder.path(), "fifo.orx", text), "", testHooks(), run.callbacks()));
            run.waitForOutput("\n");
            thread.stop();
            const bool ended = holdsWithin(std::chrono::seconds(20), [&] { return !thread.isRunning(); });
            if (!ended)   // a writer comes and goes, so that a script that Stop left waiting goes on
                for (const auto& fifo : fifos)
                    ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            EXPECT_TRUE(ended) << "Stop left the script waiting";
            const auto output = run.wait();
            thread.wait();
            EXPECT_EQ(run.result().interpreterCode, interpreterCode) << output;
            EXPECT_NE(output.find(shown), std::string::npos) << output;
            EXPECT_EQ(output.find("read "), std::string::npos) << output;
            if (!ended)
                return;   // once is enough to tell
        }
}

TEST(RexxThread, StopEndsEveryProcessOfTheCommandsButNoOther)
{
    TemporaryFolder folder;
    const auto pidFile = [&](const char* name) { return (folder / name).string(); };
    // The outer shell ends on SIGTERM; the inner shell and its sleep ignore it (the ignored signal is
    // inherited), and are orphaned once the outer one has gone. The detached shell leaves the
    // script's process group on purpose, and tells its id only once it has.
    writeWholeFile(folder / "command.sh",
                   "sh -c 'trap \"\" TERM; sleep 60 & echo $! >" + pidFile("inner-sleep") + "; echo $$ >"
                       + pidFile("inner") + "; wait' &\n"
                       "setsid sh -c 'echo $$ >" + pidFile("detached") + "; exec sleep 60' &\n"
                       "echo $$ >" + pidFile("outer") + "\nwait\n");
    const pid_t bystander = fork();   // a process of the program's own, never the script's
    if (bystander == 0) {
        execlp("sleep", "sleep", "60", nullptr);
        _exit(127);
    }
    ASSERT_GT(bystander, 0);

    GRexxThread thread;
    CollectedRun run;
    ASSERT_TRUE(thread.start(writeScript(folder.path(), "s.orx",
                                         "address system 'sh " + pidFile("command.sh") + "'\nsay 'after'\n"),
                             "", testHooks(), run.callbacks()));
    const char* const ending[] = {"outer", "inner", "inner-sleep"};
    for (const char* name : {"outer", "inner", "inner-sleep", "detached"})
        ASSERT_TRUE(holdsWithin(std::chrono::seconds(20), [&] { return writtenPid(folder / name) > 0; })) << name;
    thread.stop();
    const auto output = run.wait();
    thread.wait();
    EXPECT_EQ(run.result().interpreterCode, -4) << output;
    EXPECT_EQ(output.find("after"), std::string::npos) << output;
    for (const char* name : ending) {
        const pid_t pid = writtenPid(folder / name);
        EXPECT_TRUE(holdsWithin(std::chrono::seconds(20), [&] { return hasEnded(pid); })) << name << " runs on";
    }
    const pid_t detached = writtenPid(folder / "detached");
    EXPECT_FALSE(hasEnded(detached)) << "a command that left the group was ended";
    EXPECT_FALSE(hasEnded(bystander)) << "a process outside the group was signalled";
    kill(detached, SIGKILL);
    kill(bystander, SIGKILL);
    waitpid(bystander, nullptr, 0);
}

TEST(RexxThread, AScriptStoppedWhileItWritesKeepsEveryLineItWrote)
{
    TemporaryFolder folder;
    GRexxThread thread;
    CollectedRun run;
    // The reader holds back until the pipe is full and the script waits in its write, and only then
    // asks for the stop: the moment at which a signal to the script thread would break the write.
    auto callbacks = run.callbacks();
    callbacks.output = [&, collect = callbacks.output, seen = std::string(), stopped = false](
                           std::string_view chunk) mutable {
        collect(chunk);
        if (stopped)
            return;
        seen += chunk;
        if (seen.find("\n5000\n") == std::string::npos)
            return;
        EXPECT_TRUE(holdsWithin(std::chrono::seconds(20), [] { return aThreadWaitsInAPipeWrite(); }));
        thread.stop();
        stopped = true;
    };
    ASSERT_TRUE(thread.start(writeScript(folder.path(), "count.orx", "do i = 1\n  say i\nend\n"), "",
                             testHooks(), callbacks));
    const auto output = run.wait();
    thread.wait();
    EXPECT_EQ(run.result().interpreterCode, -4);
    // 1, 2, 3, ... up to where the halt came, each line whole, then the interpreter's message.
    std::size_t at = 0;
    long expected = 1;
    while (at < output.size() && std::isdigit(static_cast<unsigned char>(output[at]))) {
        const auto end = output.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the last line is cut: " << output.substr(at);
        ASSERT_EQ(output.substr(at, end - at), std::to_string(expected)) << "lines were lost before it";
        ++expected;
        at = end + 1;
    }
    EXPECT_GT(expected, 5000);
    EXPECT_NE(output.find("Program interrupted", at), std::string::npos) << output.substr(at);
}

TEST(RexxThread, TheProgramsSignalHandlersSurviveARun)
{
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    std::array<void (*)(int), 3> before{};
    for (int i = 0; i < 3; ++i) {
        struct sigaction action;
        sigaction(signals[i], nullptr, &action);
        before[std::size_t(i)] = action.sa_handler;
    }
    runText("call probeSignals\n");
    runText("call probeSignals\n");   // a second thread: the interpreter's first call there again
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(signals[i]);
        struct sigaction after;
        sigaction(signals[i], nullptr, &after);
        EXPECT_EQ(after.sa_handler, before[std::size_t(i)]);
        EXPECT_EQ(handlersDuringRun[std::size_t(i)], before[std::size_t(i)]);
    }
}

TEST(RexxThread, TheScriptReadsAnEmptyInput)
{
    const auto finished = runText("pull line\nsay 'pulled [' || line || ']' lines()\n");
    EXPECT_EQ(finished.output, "pulled [] 0\n");
}

TEST(RexxThread, ABackgroundProgramDoesNotKeepTheRunAlive)
{
    const auto finished = runText("address system '(sleep 3; echo late) &'\nsay 'done'\n");
    EXPECT_EQ(finished.output, "done\n");
}

TEST(RexxThread, RefusesRelativePathsAndASecondScript)
{
    TemporaryFolder folder;
    GRexxThread first;
    GRexxThread second;
    CollectedRun run;
    EXPECT_FALSE(first.start("relative.orx", "", testHooks(), run.callbacks()));
    const auto loop = writeScript(folder.path(), "loop.orx", "do forever\nend\n");
    ASSERT_TRUE(first.start(loop, "", testHooks(), run.callbacks()));
    CollectedRun other;
    EXPECT_FALSE(second.start(loop, "", testHooks(), other.callbacks()));
    first.stop();
    run.wait();
    first.wait();
    EXPECT_TRUE(second.start(writeScript(folder.path(), "s.orx", "say 'second'\n"), "", testHooks(),
                             other.callbacks()));
    EXPECT_EQ(other.wait(), "second\n");
}

TEST(RexxThread, TheProgramsOwnStandardStreamsComeBack)
{
    const int before = fcntl(1, F_GETFL);
    runText("say 'x'\n");
    EXPECT_EQ(fcntl(1, F_GETFL), before);
    EXPECT_EQ(::write(1, "", 0), 0);
}
