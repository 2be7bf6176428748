// Preloaded (LD_PRELOAD) into the program by the end-to-end test of a save killed half-way, so that
// the kill comes at a known point instead of whenever a watching loop happens to see the temporary
// file: a rename onto the path in ORVAN_HOLD_RENAME_ONTO (the save putting its finished temporary
// file in the data file's place) first writes the temporary file's name into the new file
// ORVAN_HOLD_NOTICE, then waits for ever; the test kills the program there. Every other rename
// goes through unchanged.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* from, const char* to)
{
    const char* onto = std::getenv("ORVAN_HOLD_RENAME_ONTO");
    if (onto && to && std::strcmp(onto, to) == 0) {
        if (const char* notice = std::getenv("ORVAN_HOLD_NOTICE")) {
            const int fd = ::open(notice, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                [[maybe_unused]] const auto written = ::write(fd, from, std::strlen(from));
                ::close(fd);
            }
        }
        for (;;)
            pause();
    }
    using Rename = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}
