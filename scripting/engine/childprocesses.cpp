/*
 * Finds a thread's descendant processes by reading the children lists in /proc breadth-first, and
 * signals them. The walk appends the children of each found process to the very vector it is
 * walking.
 */
#include "scripting/engine/childprocesses.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// More than any script starts; bounds the walk should /proc answer something odd.
constexpr std::size_t mostProcesses = 4096;

// Reads process ids until the file ends, a non-number appears, or the bound is reached; an id of 0
// or below is skipped.
void appendChildren(const std::filesystem::path& childrenFile, std::vector<pid_t>& into)
{
    std::ifstream in(childrenFile);
    long pid = 0;
    while (into.size() < mostProcesses && in >> pid)
        if (pid > 0)
            into.push_back(pid_t(pid));
}

}  // namespace

std::vector<pid_t> descendantsOfThread(pid_t threadId)
{
    std::vector<pid_t> found;
    appendChildren("/proc/self/task/" + std::to_string(threadId) + "/children", found);
    // Walked by index because found grows inside the loop; a process that ended meanwhile only
    // sets error, and its tasks are skipped.
    for (std::size_t next = 0; next < found.size(); ++next) {
        // A child's own threads may have started processes as well.
        std::error_code error;
        const std::filesystem::path tasks = "/proc/" + std::to_string(found[next]) + "/task";
        for (std::filesystem::directory_iterator task(tasks, error), end; !error && task != end; task.increment(error))
            appendChildren(task->path() / "children", found);
    }
    return found;
}

std::size_t signalDescendantsOfThread(pid_t threadId, int signal)
{
    std::size_t signalled = 0;
    for (const pid_t pid : descendantsOfThread(threadId))
        if (::kill(pid, signal) == 0)
            ++signalled;
    return signalled;
}
