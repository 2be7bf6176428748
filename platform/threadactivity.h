#pragma once

#include <sys/types.h>

// What a thread of this process is doing at this moment, as the kernel tells it.
enum class ThreadActivity {
    running,   // on a processor or ready for one (computing), not waiting in a system call
    writing,   // waiting in a write (to a pipe that is full, say)
    waiting,   // waiting in any other system call: a read, an open, a wait for a child, a sleep
    unknown,   // the kernel would not say (no such thread, or no /proc)
};

// `thread` is the kernel's id of a thread of this process (gettid()). The answer may be out of date
// by the time the caller acts on it.
ThreadActivity threadActivity(pid_t thread);
