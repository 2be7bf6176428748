#include "platform/threadactivity.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool isWrite(long call)
{
    switch (call) {
    case SYS_write:
    case SYS_writev:
    case SYS_pwrite64:
    case SYS_pwritev:
    case SYS_pwritev2:
        return true;
    default:
        return false;
    }
}

}  // namespace

ThreadActivity threadActivity(pid_t thread)
{
    // The file holds "running" while the thread runs; while it is blocked, the number of the system
    // call it waits in (or -1 when it waits outside one) followed by the call's arguments.
    const std::string name = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ThreadActivity::unknown;
    char text[64];
    ssize_t length;
    while ((length = ::read(fd, text, sizeof text)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (length <= 0)
        return ThreadActivity::unknown;
    const std::string_view shown(text, static_cast<std::size_t>(length));
    if (shown.starts_with("running"))
        return ThreadActivity::running;
    long call = 0;
    if (std::from_chars(shown.data(), shown.data() + shown.size(), call).ec != std::errc())
        return ThreadActivity::unknown;
    if (call < 0)
        return ThreadActivity::running;
    return isWrite(call) ? ThreadActivity::writing : ThreadActivity::waiting;
}
