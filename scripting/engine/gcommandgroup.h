#pragma once

#include <sys/types.h>

// The process group that holds the commands one script run starts (ADDRESS SYSTEM and the like) and
// every process those start in turn, so that Stop ends all of them with one signal to the group.
//
// A holder process owns the group's id: a child of the script thread that only waits. While it is
// not reaped, its id cannot be taken by another process or group, so a signal to the group reaches
// only the processes that joined it: those the joined thread forks (the interpreter forks every
// command it runs) and their descendants, unless one leaves the group on purpose (setsid, a shell
// with job control); such a one is not ended by Stop.
//
// Create, join and destroy it on the thread that runs the script; signal() may be called from any
// thread while the object lives.
class GCommandGroup {
public:
    // Starts the holder; isOpen() is false when it could not be started, and commands then stay in
    // the program's own group (where Stop cannot reach them).
    GCommandGroup();
    // Leaves the group on this thread, ends the holder and reaps it. Members live on: a background
    // program that a script left running at its normal end stays.
    ~GCommandGroup();
    GCommandGroup(const GCommandGroup&) = delete;
    GCommandGroup& operator=(const GCommandGroup&) = delete;

    bool isOpen() const { return holder > 0; }
    // The group's id (the holder's process id), or 0 when it is not open.
    pid_t id() const { return holder > 0 ? holder : 0; }
    // From now on, every process the calling thread forks joins the group before it runs anything.
    void joinOnThisThread() const;

    // Sends `signal` to every member of the group `group` (an id() of a group whose object lives).
    static bool signalGroup(pid_t group, int signal);
    // Installs the fork hook once; prepareProcess() of the script thread calls it.
    static void prepareProcess();

private:
    pid_t holder = -1;
};
