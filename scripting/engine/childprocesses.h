#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

// The processes that one thread of this program started, and the ones those started in turn, as
// /proc lists them. A command that a script runs shares the program's process group, so it can be
// ended only by its parentage, never by its group.
std::vector<pid_t> descendantsOfThread(pid_t threadId);

// Sends `signal` to every one of them; the number signalled. One that starts or ends while the list
// is read may be missed.
std::size_t signalDescendantsOfThread(pid_t threadId, int signal);
