/*
 * Reads the file system type of an open descriptor with fstatfs, unless a test has fixed the
 * answer beforehand.
 */
#include "platform/fusemount.h"

#include <atomic>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

enum Answer : int { ask, fuse, notFuse };
std::atomic<int> testAnswer{ask};

} // namespace

bool isOnFuseMount(int descriptor)
{
    if (const int answer = testAnswer.load(); answer != ask)
        return answer == fuse;
    struct statfs mount {};
    // A failing fstatfs counts as not on FUSE.
    return ::fstatfs(descriptor, &mount) == 0 && mount.f_type == FUSE_SUPER_MAGIC;
}

void judgeFuseMountsForTesting(std::optional<bool> answer)
{
    testAnswer = !answer ? ask : *answer ? fuse : notFuse;
}
