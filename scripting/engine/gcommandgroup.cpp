#include "scripting/engine/gcommandgroup.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The group that processes forked on this thread join; 0 on every thread but a running script's. A
// forked child is a copy of the forking thread, so it sees the value of the thread that forked it.
thread_local pid_t groupToJoin = 0;

// Runs in every child this process forks, between fork and whatever the child runs next; only
// async-signal-safe calls here.
void joinGroupInChild()
{
    if (groupToJoin > 0)
        setpgid(0, groupToJoin);
}

[[noreturn]] void holdGroup(pid_t parent)
{
    groupToJoin = 0;
    setpgid(0, 0);
    // It keeps no descriptor of the program (the script's output pipe among them), and goes when the
    // thread that started it goes, also when the program is killed.
    close_range(0, ~0U, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    // Stop ends the group with SIGTERM first; the holder must outlive that, so that a command that
    // ignores SIGTERM is still in a group that the SIGKILL after it reaches.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaction(signal, &ignore, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (;;)
        pause();
}

}  // namespace

void GCommandGroup::prepareProcess()
{
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, joinGroupInChild); });
}

GCommandGroup::GCommandGroup()
{
    prepareProcess();
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
        holdGroup(parent);
    if (child < 0)
        return;
    // Also here, so that the group exists before anyone is asked to join it, whichever of the two
    // runs first; EACCES only tells that the child has done it already.
    if (setpgid(child, child) != 0 && errno != EACCES) {
        kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    holder = child;
}

GCommandGroup::~GCommandGroup()
{
    groupToJoin = 0;
    if (holder <= 0)
        return;
    kill(holder, SIGKILL);
    while (waitpid(holder, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void GCommandGroup::joinOnThisThread() const
{
    groupToJoin = id();
}

bool GCommandGroup::signalGroup(pid_t group, int signal)
{
    return group > 0 && kill(-group, signal) == 0;
}
