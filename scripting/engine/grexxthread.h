#pragma once

#include "scripting/engine/rexx.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

// An external function as the interpreter calls it, under the name a script uses.
struct GExternalFunction {
    const char* name;
    RexxFunctionHandler* entry;
};

// How a run ended: the interpreter's own return code (0, or the negative REXX error number: -3 the
// file could not be read, -4 halted, -40 an incorrect call, -43 an unknown routine, ...) and the
// script's return code (its exit value as a signed 16-bit number). A run that could not be set up
// (registration failed, the setup hook refused) has interpreterCode `notStarted`.
struct GRexxRunResult {
    static constexpr long notStarted = -1000;
    long interpreterCode = 0;
    short scriptCode = 0;
};

// Runs one REXX script file on a thread of its own, with the subcommand environment "ORX", one
// argument string, the given external functions, and the script's standard output and standard
// error read through a pipe on a reader thread.
//
// How the interpreter is kept in bounds, each for a reason found on Regina:
// - External functions are known only on the thread that registered them, so they are registered
//   on the script thread before the run (every result checked) and deregistered after it.
// - An unknown function would by default be run as a shell command with its arguments; the process
//   runs every script with NOEXT_COMMANDS_AS_FUNCS, so it is the REXX error it should be.
// - The first interpreter call on a thread installs its own SIGINT, SIGTERM and SIGHUP handlers for
//   the whole process; the program's handlers are put back at once and again after the run.
// - RexxSetHalt halts only the calling thread, and Regina offers no halt exit that it polls, so the
//   halt is raised on the script thread: by the run's I/O exit at the script's next SAY, trace line or
//   read, or, when the script has not come there a moment after Stop, by the handler of a signal
//   sent to the script thread (see onStopSignal for why that is safe). The signal also interrupts a
//   blocking call (a read from a pipe nobody writes, an open). It is sent again while the script
//   still computes with the halt not yet raised, and whenever the script thread waits in a call
//   other than a write, until the run ends: the halt may have been raised just after the
//   interpreter's last look and just before the call, or taken by the script itself (SIGNAL ON HALT).
//   Never while it waits in a write: that would lose the script's buffered output. After the
//   interpreter has returned, the script thread blocks the signal.
//   A halt asked for before the script starts takes effect at its first clause.
// - The commands a script runs (ADDRESS SYSTEM) join a process group of the run's own
//   (GCommandGroup), and so does everything they start: Stop ends the group with SIGTERM and after
//   a second with SIGKILL, so that a command that ignores SIGTERM ends as well as its children. A
//   command that leaves the group itself (setsid) is not ended; a background program still running
//   when the script ends normally stays.
// - Regina writes SAY, CHAROUT, LINEOUT, traces and error messages straight to file descriptors 1
//   and 2 (its I/O exits see only SAY and traces), so for the run both are pointed at the pipe and
//   standard input at /dev/null (so that PULL cannot hang the program). This is process-wide:
//   whatever else the program writes to them meanwhile shows in the script's output, and only one
//   script runs at a time.
//
// The output reaches `output` in chunks as they are read, on the reader thread; `ended` follows once,
// on the reader thread, after the last chunk. Neither callback may wait on the thread that calls
// start() or stop() while it is blocked there (a GUI queues the work instead). The script's
// own output ends with the script: a background program it started cannot keep the run alive.
class GRexxThread {
public:
    struct Hooks {
        std::span<const GExternalFunction> functions;
        // On the script thread before the script starts; false ends the run before it starts.
        std::function<bool()> begin;
        // On the script thread after the script has ended (also after a halt), when begin succeeded.
        std::function<void()> end;
    };
    struct Callbacks {
        std::function<void(std::string_view chunk)> output;
        std::function<void(const GRexxRunResult&)> ended;
    };

    GRexxThread() = default;
    // Stops a running script and waits for both threads; never destroy it from a callback.
    ~GRexxThread();
    GRexxThread(const GRexxThread&) = delete;
    GRexxThread& operator=(const GRexxThread&) = delete;

    // Starts the script at the absolute path `script`. False, with nothing started, when this object
    // or another one is running a script, the path is relative, or the output could not be
    // redirected.
    bool start(const std::filesystem::path& script, const std::string& argument, Hooks hooks,
               Callbacks callbacks);
    // Asks the running script to halt; it ends at its next clause (REXX condition HALT), also when it
    // was blocked reading or waiting for a command it started, which is ended.
    void stop();
    // True from start() until the output has ended; false by the time `ended` is called.
    bool isRunning() const;
    // Waits until the run has ended and both threads are gone; not from a callback.
    void wait();

    // Prepares the process once: the interpreter option, the stop signal's handler, and file
    // descriptors 0 to 2 opened on /dev/null where the program was started without them. start()
    // calls it; start-up may call it earlier, before other threads exist.
    static void prepareProcess();
    // On a script thread (external functions call it as they return): raises the halt there when
    // Stop was asked and the script has not been halted yet. Elsewhere it does nothing.
    static void haltIfAsked();

private:
    struct Redirection;

    void runScript(std::filesystem::path script, std::string argument, Hooks hooks);
    void readOutput(int pipeReadEnd, int endedEvent, Callbacks callbacks);
    enum class HaltStep { first, repeated };
    // Under lock: ends the commands the script waits for and, repeated, signals the script thread
    // where it needs it (scriptNeedsSignal).
    void haltScript(HaltStep step);
    // Under lock: the script thread computes with the halt not raised yet, or waits in a call that
    // only a signal ends (anything but a write).
    bool scriptNeedsSignal() const;
    // On the reader thread while a halted script has not ended yet.
    void repeatHalt();

    mutable std::mutex lock;
    bool running = false;
    bool scriptThreadLive = false;
    pthread_t scriptHandle{};
    pid_t scriptThreadId = 0;                       // the kernel's id of the script thread, once it runs
    pid_t commandGroup = 0;                         // while the script runs, its commands' group
    std::chrono::steady_clock::time_point stopAskedAt;
    GRexxRunResult result;
    int endedEvent = -1;
    int savedDescriptors[3] = {-1, -1, -1};
    std::thread scriptThread;
    std::thread readerThread;
};
