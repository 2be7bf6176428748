// Preloaded (LD_PRELOAD) into the program by the end-to-end test of a save killed half-way, so that
// the kill comes at a known point instead of whenever a watching loop happens to see the temporary
// file: a rename (in any of its forms: rename, renameat, renameat2 with or without flags) onto the
// path in ORVAN_HOLD_RENAME_ONTO (the save putting its finished temporary file in the data file's
// place) first writes the temporary file's full name into the new file ORVAN_HOLD_NOTICE, then
// waits for ever; the test kills the program there. Every other rename goes through unchanged.
// The notice is written under another name and renamed into place, so that the test, which reads it
// as soon as it exists, never reads it half written.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The full name of `name` taken relative to the folder open as `folder` (AT_FDCWD: the current one).
std::string fullName(int folder, const char* name)
{
    if (!name || name[0] == '/')
        return name ? name : "";
    char link[64];
    std::snprintf(link, sizeof link, folder == AT_FDCWD ? "/proc/self/cwd" : "/proc/self/fd/%d", folder);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return name;
    return std::string(path, std::size_t(length)) + "/" + name;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void holdIfOntoTheWatchedFile(int fromFolder, const char* from, int toFolder, const char* to)
{
    const char* onto = std::getenv("ORVAN_HOLD_RENAME_ONTO");
    if (!onto || fullName(toFolder, to) != onto)
        return;
    if (const char* notice = std::getenv("ORVAN_HOLD_NOTICE")) {
        const std::string temporary = fullName(fromFolder, from);
        const std::string unfinished = std::string(notice) + ".part";
        const int fd = ::open(unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const auto written = ::write(fd, temporary.data(), temporary.size());
            ::close(fd);
            static const auto realRename = next<int (*)(const char*, const char*)>("rename");
            realRename(unfinished.c_str(), notice);
        }
    }
    for (;;)
        pause();
}

}  // namespace

extern "C" int rename(const char* from, const char* to)
{
    holdIfOntoTheWatchedFile(AT_FDCWD, from, AT_FDCWD, to);
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    holdIfOntoTheWatchedFile(fromFolder, from, toFolder, to);
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    holdIfOntoTheWatchedFile(fromFolder, from, toFolder, to);
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}
