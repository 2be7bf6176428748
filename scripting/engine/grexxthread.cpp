#include "scripting/engine/grexxthread.h"

#include "scripting/engine/childprocesses.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Only one script runs at a time in the process: its standard streams are the process's.
std::atomic<bool> scriptActive{false};
std::atomic<bool> haltAsked{false};
// Set on a script thread while the interpreter is ready there, so the stop signal may halt it.
thread_local volatile sig_atomic_t haltable = 0;

constexpr std::size_t drainLimit = 1 << 20;   // bytes read after the script ended (its pipe's rest)

// After Stop, the halt is asked again this often until the script has ended: a stop signal that came
// just before the script entered a blocking call did not interrupt it.
constexpr int haltRepeatMs = 200;
// Commands the script started get SIGTERM first, and SIGKILL once they have had this long.
constexpr auto commandGrace = std::chrono::seconds(1);

int stopSignal()
{
    return SIGRTMIN + 4;
}

void onStopSignal(int)
{
    const int savedErrno = errno;
    if (haltable)
        RexxSetHalt(getpid(), gettid());
    errno = savedErrno;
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
    });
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
    haltAsked = false;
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
    haltScript();
}

void GRexxThread::haltScript()
{
    if (!scriptThreadLive)
        return;
    pthread_kill(scriptHandle, stopSignal());
    // A command the script waits for would hold it up until it ends by itself.
    if (scriptThreadId > 0) {
        const bool graceOver = std::chrono::steady_clock::now() - stopAskedAt >= commandGrace;
        signalDescendantsOfThread(scriptThreadId, graceOver ? SIGKILL : SIGTERM);
    }
}

void GRexxThread::repeatHalt()
{
    std::scoped_lock guard(lock);
    if (running && haltAsked)
        haltScript();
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
    bool ready = true;
    // Any first call prepares the interpreter on this thread (and installs its signal handlers).
    RexxQueryFunction("");
    for (const auto& function : hooks.functions) {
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
        haltable = 1;
        if (haltAsked)
            RexxSetHalt(getpid(), gettid());   // asked before the handler could reach the interpreter
        RXSTRING scriptArgument;
        MAKERXSTRING(scriptArgument, argument.data(), static_cast<ULONG>(argument.size()));
        RXSTRING returned{0, nullptr};
        SHORT scriptCode = 0;
        const auto code = RexxStart(1, &scriptArgument, script.c_str(), nullptr, "ORX", RXSUBROUTINE,
                                    nullptr, &scriptCode, &returned);
        haltable = 0;
        if (returned.strptr != nullptr)
            RexxFreeMemory(returned.strptr);
        outcome = {static_cast<long>(code), scriptCode};
        if (hooks.end)
            hooks.end();
    }
    for (std::size_t i = 0; i < registered; ++i)
        RexxDeregisterFunction(hooks.functions[i].name);
    signalHandlers.restore();

    std::fflush(nullptr);
    for (int fd = 0; fd <= 2; ++fd) {
        dup2(savedDescriptors[fd], fd);   // closes the pipe's last write ends held by the program
        closeIfOpen(savedDescriptors[fd]);
    }
    {
        std::scoped_lock guard(lock);
        result = outcome;
        scriptThreadLive = false;
        scriptThreadId = 0;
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
