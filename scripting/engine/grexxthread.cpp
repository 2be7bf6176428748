#include "scripting/engine/grexxthread.h"

#include "platform/threadactivity.h"
#include "scripting/engine/gcommandgroup.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Only one script runs at a time in the process: its standard streams are the process's.
std::atomic<bool> scriptActive{false};
// Stop was asked for; and the halt has been handed to the interpreter on the script thread.
std::atomic<bool> haltAsked{false};
std::atomic<bool> haltRaised{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop signal's handler sets it");
// Set on a script thread while the interpreter runs a script there, so the stop signal may halt it.
thread_local volatile sig_atomic_t haltable = 0;

constexpr std::size_t drainLimit = 1 << 20;   // bytes read after the script ended (its pipe's rest)

// After Stop, the script thread is signalled this often while it needs it (see haltScript); the
// first signal waits this long too, so that a script that writes reaches the halt exit by itself.
constexpr int haltRepeatMs = 200;
// Commands the script started get SIGTERM first, and SIGKILL once they have had this long.
constexpr auto commandGrace = std::chrono::seconds(1);

// The name under which the run's I/O exit is registered on the script thread.
constexpr char haltExitName[] = "ORVANHALT";

int stopSignal()
{
    return SIGRTMIN + 4;
}

// Sets the interpreter's halt flag for the script on the calling thread; the script ends at its next
// clause (REXX condition HALT).
void raiseHalt()
{
    if (!haltRaised.exchange(true))
        RexxSetHalt(getpid(), gettid());
}

// The stop signal interrupts a call the script thread is blocked in (a read, an open, a wait), which
// then fails with EINTR, so the interpreter reaches its next clause. Regina offers no exit that it
// polls for a halt (RexxStart refuses RXHLT with RX_START_BADP) and RexxSetHalt acts on the calling
// thread only, so a script that only computes can be halted from here alone. With the interpreter
// started on this thread (runScript makes a call before it sets haltable), RexxSetHalt stores the halt
// flag into the thread's interpreter data and nothing else: it neither allocates nor locks.
void onStopSignal(int)
{
    const int savedErrno = errno;
    GRexxThread::haltIfAsked();
    errno = savedErrno;
}

// The interpreter calls this on the script thread for every SAY, trace line and read from standard
// input; the halt is raised here when Stop was asked, so that a script that writes is halted without
// a signal. The interpreter then does the work itself.
LONG APIENTRY haltAtInputOutput(LONG, LONG, PEXIT)
{
    GRexxThread::haltIfAsked();
    return RXEXIT_NOT_HANDLED;
}

void setStopSignalBlocked(bool blocked)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, stopSignal());
    pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// dup2 and close may fail with EINTR (a signal of the program's own); the descriptor must come back.
void restoreDescriptor(int saved, int fd)
{
    while (dup2(saved, fd) < 0 && errno == EINTR) {
    }
}

// The handlers that the interpreter installs for the whole process on its first call on a thread.
class SavedSignalHandlers {
public:
    SavedSignalHandlers()
    {
        for (std::size_t i = 0; i < signals.size(); ++i)
            sigaction(signals[i], nullptr, &actions[i]);
    }
    void restore() const
    {
        for (std::size_t i = 0; i < signals.size(); ++i)
            sigaction(signals[i], &actions[i], nullptr);
    }

private:
    static constexpr std::array<int, 3> signals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> actions{};
};

void writeToStandardError(std::string_view text)
{
    while (!text.empty()) {
        const auto written = ::write(2, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void closeIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

void GRexxThread::prepareProcess()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A launcher may start the program without standard streams; a pipe or file opened later
        // would then take descriptor 1 or 2 and receive output meant for them.
        for (int fd = 0; fd <= 2; ++fd)
            if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
                ::open("/dev/null", O_RDWR);

        std::string options;
        if (const char* given = std::getenv("REGINA_OPTIONS"))
            options = given;
        if (options.find("NOEXT_COMMANDS_AS_FUNCS") == std::string::npos) {
            options += options.empty() ? "" : " ";
            options += "NOEXT_COMMANDS_AS_FUNCS";
            setenv("REGINA_OPTIONS", options.c_str(), 1);
        }

        // Installed once and never removed: a stop that arrives just after a run ended must find a
        // handler, not the default action (which ends the process). Without SA_RESTART, so that a
        // script blocked in a read, an open or a wait for its command gets EINTR and reaches its
        // next clause, where the halt ends it; the signal goes to the script thread alone.
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        action.sa_flags = 0;
        sigemptyset(&action.sa_mask);
        sigaction(stopSignal(), &action, nullptr);
        GCommandGroup::prepareProcess();
    });
}

void GRexxThread::haltIfAsked()
{
    if (haltable && haltAsked)
        raiseHalt();
}

GRexxThread::~GRexxThread()
{
    stop();
    wait();
}

bool GRexxThread::start(const std::filesystem::path& script, const std::string& argument, Hooks hooks,
                        Callbacks callbacks)
{
    prepareProcess();
    if (!script.is_absolute())
        return false;   // the interpreter resolves a relative name silently against the current folder
    std::unique_lock guard(lock);
    if (running)
        return false;
    bool idle = false;
    if (!scriptActive.compare_exchange_strong(idle, true))
        return false;
    guard.unlock();
    wait();   // the threads of an earlier run on this object have ended; collect them
    guard.lock();

    int pipeEnds[2] = {-1, -1};
    int event = eventfd(0, EFD_CLOEXEC);
    int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    bool redirected = event >= 0 && devNull >= 0 && pipe2(pipeEnds, O_CLOEXEC) == 0;
    std::fflush(nullptr);
    for (int fd = 0; redirected && fd <= 2; ++fd) {
        savedDescriptors[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        redirected = savedDescriptors[fd] >= 0;
    }
    if (redirected)
        redirected = dup2(devNull, 0) == 0 && dup2(pipeEnds[1], 1) == 1 && dup2(pipeEnds[1], 2) == 2;
    closeIfOpen(devNull);
    closeIfOpen(pipeEnds[1]);
    if (!redirected) {
        for (int fd = 0; fd <= 2; ++fd) {
            if (savedDescriptors[fd] >= 0)
                dup2(savedDescriptors[fd], fd);
            closeIfOpen(savedDescriptors[fd]);
        }
        closeIfOpen(pipeEnds[0]);
        closeIfOpen(event);
        scriptActive = false;
        return false;
    }

    running = true;
    scriptThreadLive = true;
    scriptThreadId = 0;
    haltAsked = false;
    haltRaised = false;
    result = {};
    endedEvent = event;
    scriptThread = std::thread(&GRexxThread::runScript, this, script, argument, std::move(hooks));
    scriptHandle = scriptThread.native_handle();
    readerThread = std::thread(&GRexxThread::readOutput, this, pipeEnds[0], event, std::move(callbacks));
    return true;
}

void GRexxThread::stop()
{
    std::scoped_lock guard(lock);
    if (!running)
        return;
    if (!haltAsked.exchange(true))
        stopAskedAt = std::chrono::steady_clock::now();
    haltScript(HaltStep::first);
}

void GRexxThread::haltScript(HaltStep step)
{
    if (!scriptThreadLive)
        return;
    const auto asked = std::chrono::steady_clock::now() - stopAskedAt;
    if (step == HaltStep::repeated && asked >= std::chrono::milliseconds(haltRepeatMs) && scriptNeedsSignal())
        pthread_kill(scriptHandle, stopSignal());
    // A command the script waits for would hold it up until it ends by itself; a command that ignores
    // SIGTERM gets SIGKILL after the grace, and with it everything it started.
    const bool graceOver = asked >= commandGrace;
    GCommandGroup::signalGroup(commandGroup, graceOver ? SIGKILL : SIGTERM);
}

bool GRexxThread::scriptNeedsSignal() const
{
    switch (threadActivity(scriptThreadId)) {
    case ThreadActivity::writing:
        return false;   // interrupted, the write would drop what the script had buffered
    case ThreadActivity::running:
        return !haltRaised;   // a script that only computes is halted by the signal's handler alone
    case ThreadActivity::waiting:
    case ThreadActivity::unknown:
        // A read, an open or a wait goes on until it is interrupted, also when the halt was raised
        // a moment before the call began (after the interpreter's last look at it), and also in a
        // script that took the halt itself (SIGNAL ON HALT) and then waits again: until the run ends.
        return true;
    }
    return true;
}

void GRexxThread::repeatHalt()
{
    std::scoped_lock guard(lock);
    if (running && haltAsked)
        haltScript(HaltStep::repeated);
}

bool GRexxThread::isRunning() const
{
    std::scoped_lock guard(lock);
    return running;
}

void GRexxThread::wait()
{
    if (scriptThread.joinable())
        scriptThread.join();
    if (readerThread.joinable())
        readerThread.join();
}

void GRexxThread::runScript(std::filesystem::path script, std::string argument, Hooks hooks)
{
    {
        std::scoped_lock guard(lock);
        scriptThreadId = gettid();
    }
    const SavedSignalHandlers signalHandlers;
    std::size_t registered = 0;
    // Any first call prepares the interpreter on this thread (and installs its signal handlers).
    RexxQueryFunction("");
    bool ready = RexxRegisterExitExe(haltExitName, haltAtInputOutput, nullptr) == RXEXIT_OK;
    if (!ready)
        writeToStandardError("Cannot register the halt exit\n");
    for (const auto& function : hooks.functions) {
        if (!ready)
            break;
        const auto code = RexxRegisterFunctionExe(function.name, function.entry);
        if (code != RXFUNC_OK) {
            writeToStandardError("Cannot register the external function " + std::string(function.name) +
                                 " (code " + std::to_string(code) + ")\n");
            ready = false;
            break;
        }
        ++registered;
    }
    signalHandlers.restore();

    GRexxRunResult outcome{GRexxRunResult::notStarted, 0};
    if (ready && (!hooks.begin || hooks.begin())) {
        {
            const GCommandGroup commands;
            commands.joinOnThisThread();
            {
                std::scoped_lock guard(lock);
                commandGroup = commands.id();
            }
            haltable = 1;
            if (haltAsked)
                raiseHalt();   // asked before the script started: it halts at its first clause
            char exitName[sizeof haltExitName];
            std::copy(std::begin(haltExitName), std::end(haltExitName), exitName);
            RXSYSEXIT exits[] = {{exitName, RXSIO}, {nullptr, RXENDLST}};
            RXSTRING scriptArgument;
            MAKERXSTRING(scriptArgument, argument.data(), static_cast<ULONG>(argument.size()));
            RXSTRING returned{0, nullptr};
            SHORT scriptCode = 0;
            const auto code = RexxStart(1, &scriptArgument, script.c_str(), nullptr, "ORX", RXSUBROUTINE,
                                        exits, &scriptCode, &returned);
            // From here on no stop signal may interrupt the thread: the flush and the restore of the
            // standard descriptors below must not fail half-way.
            setStopSignalBlocked(true);
            haltable = 0;
            {
                std::scoped_lock guard(lock);
                commandGroup = 0;   // before the holder is reaped and its id may be reused
            }
            // A stopped script's commands had their SIGTERM; what is left of them when the script
            // ends (a command that ignores it, or the children of one that ended) goes now.
            if (haltAsked)
                GCommandGroup::signalGroup(commands.id(), SIGKILL);
            if (returned.strptr != nullptr)
                RexxFreeMemory(returned.strptr);
            outcome = {static_cast<long>(code), scriptCode};
        }
        if (hooks.end)
            hooks.end();
    }
    setStopSignalBlocked(true);
    for (std::size_t i = 0; i < registered; ++i)
        RexxDeregisterFunction(hooks.functions[i].name);
    RexxDeregisterExit(haltExitName, nullptr);
    signalHandlers.restore();

    std::fflush(nullptr);
    for (int fd = 0; fd <= 2; ++fd) {
        restoreDescriptor(savedDescriptors[fd], fd);   // closes the pipe's last write ends held here
        closeIfOpen(savedDescriptors[fd]);
    }
    {
        std::scoped_lock guard(lock);
        result = outcome;
        scriptThreadLive = false;
    }
    scriptActive = false;
    const std::uint64_t one = 1;
    while (::write(endedEvent, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void GRexxThread::readOutput(int pipeReadEnd, int event, Callbacks callbacks)
{
    std::array<char, 4096> buffer;
    bool scriptEnded = false;
    std::size_t drained = 0;
    auto haltRepeated = std::chrono::steady_clock::now();
    for (;;) {
        if (!scriptEnded) {
            pollfd watched[2] = {{pipeReadEnd, POLLIN, 0}, {event, POLLIN, 0}};
            const int ready = poll(watched, 2, haltRepeatMs);
            if (const auto now = std::chrono::steady_clock::now();
                haltAsked && now - haltRepeated >= std::chrono::milliseconds(haltRepeatMs)) {
                repeatHalt();
                haltRepeated = now;
            }
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (ready == 0)
                continue;
            if (watched[1].revents & POLLIN) {
                // The script has ended: take what it left in the pipe, then stop, even if a program
                // it started in the background still holds the pipe open.
                scriptEnded = true;
                fcntl(pipeReadEnd, F_SETFL, fcntl(pipeReadEnd, F_GETFL) | O_NONBLOCK);
            } else if (watched[0].revents == 0) {
                continue;
            }
        }
        const auto count = ::read(pipeReadEnd, buffer.data(), buffer.size());
        if (count > 0) {
            if (callbacks.output)
                callbacks.output(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
            if (scriptEnded && (drained += static_cast<std::size_t>(count)) > drainLimit)
                break;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;   // end of the output, nothing left after the end, or a read error
    }
    ::close(pipeReadEnd);
    if (!scriptEnded) {
        pollfd watched{event, POLLIN, 0};
        while (poll(&watched, 1, -1) < 0 && errno == EINTR) {
        }
    }
    // The script thread has written the event by now; taking it orders everything that thread did
    // before it (the restored descriptors, the result) before what follows here, also for tools that
    // do not see through poll.
    std::uint64_t ended = 0;
    while (::read(event, &ended, sizeof ended) < 0 && errno == EINTR) {
    }
    ::close(event);

    GRexxRunResult outcome;
    {
        std::scoped_lock guard(lock);
        outcome = result;
        running = false;
    }
    if (callbacks.ended)
        callbacks.ended(outcome);
}
