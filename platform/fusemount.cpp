#include "platform/fusemount.h"

#include <linux/magic.h>
#include <sys/vfs.h>

bool isOnFuseMount(int descriptor)
{
    struct statfs mount {};
    return ::fstatfs(descriptor, &mount) == 0 && mount.f_type == FUSE_SUPER_MAGIC;
}
