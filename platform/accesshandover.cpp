#include "platform/accesshandover.h"

#include "platform/fusemount.h"
#include "platform/username.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int askTheFileSystem = -1;
std::atomic<int> namedEntriesAnswer{askTheFileSystem};

} // namespace

int HandedAccess::read(int descriptor, HandedAccess& access)
{
    if (::fstat(descriptor, &access.status) != 0)
        return errno;
    return AccessList::read(descriptor, access.list);
}

OpenedFile::OpenedFile(int descriptor, const FilePlace& place) : file(descriptor), where(place)
{
    if (descriptor < 0)
        return;
    HandedAccess now;
    const int unread = HandedAccess::read(descriptor, now);
    if (unread == 0)
        atOpening = std::move(now);
    // Held open there, the file would be asked by its name and hidden at the next rename over it.
    if (isOnFuseMount(descriptor)) {
        unreadAtOpening = unread;
        file.reset();
    }
}

int OpenedFile::access(HandedAccess& now) const
{
    if (file.fd < 0) {
        if (!atOpening)
            return unreadAtOpening != 0 ? unreadAtOpening : EBADF;
        now = *atOpening;
        return 0;
    }
    const int unread = HandedAccess::read(file.fd, now);
    if (unread == ESTALE && atOpening) {
        now = *atOpening;
        return 0;
    }
    return unread;
}

AccessList::NamedEntries namedEntriesOn(int descriptor)
{
    if (const int answer = namedEntriesAnswer.load(); answer != askTheFileSystem)
        return AccessList::NamedEntries(answer);
    if (!isOnFuseMount(descriptor))
        return AccessList::NamedEntries::grant;
    struct statx which {};
    std::ifstream mounts("/proc/self/mountinfo");
    if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_MNT_ID, &which) != 0 || !(which.stx_mask & STATX_MNT_ID) || !mounts)
        return AccessList::NamedEntries::grantNothing;
    std::ostringstream text;
    text << mounts.rdbuf();
    return namedEntriesOnFuseMount(text.str(), which.stx_mnt_id);
}

AccessList::NamedEntries namedEntriesOnFuseMount(std::string_view mountInfo, std::uint64_t mountId)
{
    // "<id> <parent> <device> <root> <mount point> <options> [<optional fields>] - <type> <source>
    // <options of the file system>", one line per mount; spaces in names are escaped.
    for (std::size_t at = 0; at < mountInfo.size();) {
        const std::size_t end = std::min(mountInfo.find('\n', at), mountInfo.size());
        std::istringstream line{std::string(mountInfo.substr(at, end - at))};
        at = end + 1;
        std::uint64_t id = 0;
        if (!(line >> id) || id != mountId)
            continue;
        std::string field;
        while (line >> field && field != "-") {
        }
        std::string type, source, options;
        if (!(line >> type >> source >> options))
            break;
        std::istringstream each(options);
        while (std::getline(each, field, ','))
            if (field == "default_permissions")
                return AccessList::NamedEntries::grantNothing;
        return AccessList::NamedEntries::grant;
    }
    return AccessList::NamedEntries::grantNothing;
}

void judgeNamedEntriesForTesting(std::optional<AccessList::NamedEntries> answer)
{
    namedEntriesAnswer = answer ? int(*answer) : askTheFileSystem;
}

int handAccessOn(int descriptor, const HandedAccess& model)
{
    struct stat made {};
    if (::fstat(descriptor, &made) != 0)
        return errno;
    const struct stat& from = model.status;
    mode_t mode = from.st_mode & 0777;
    AccessList list = model.list;
    const bool listed = !list.empty();
    // Only the superuser (CAP_CHOWN) may give the file its owner, and only they and the group's
    // members its group.
    bool ownerKept = made.st_uid == from.st_uid;
    bool groupKept = made.st_gid == from.st_gid;
    if (!ownerKept && ::fchown(descriptor, from.st_uid, from.st_gid) == 0)
        ownerKept = groupKept = true;
    else if (!groupKept && ::fchown(descriptor, uid_t(-1), from.st_gid) == 0)
        groupKept = true;
    const AccessList::NamedEntries named = namedEntriesOn(descriptor);
    const auto refusal = [named](int otherwise) {
        return named == AccessList::NamedEntries::grantNothing ? namedEntriesIgnored : otherwise;
    };
    using Kept = AccessList::Kept;
    bool ownerEntry = false;
    if (!groupKept) {
        if (list.keepGroupsAccess(from.st_gid, mode, named) == Kept::notKept)
            return refusal(groupAccessRefused);
        mode = (mode & ~mode_t(070)) | ((mode & 07) << 3);  // the file's own group: what everyone gets
    }
    // The file is this user's. Where that was another user's, they keep what they could do.
    if (!ownerKept) {
        const Kept kept = list.keepOwnersAccess(from.st_uid, groupsOfUser(from.st_uid), groupKept ? from.st_gid : made.st_gid,
                                                mode, named);
        if (kept == Kept::notKept)
            return refusal(ownerAccessRefused);
        ownerEntry = kept == Kept::byEntry;
    }
    // The list before the permission bits: with a list, the group bits are its mask, which would
    // open the file to the whole group without the list's entries. Until the list stands the file
    // keeps the bits it was made with, for this user alone; a list it got from its folder's
    // default list goes first, so that no permission bits open its entries.
    if (int refused = list.giveTo(descriptor)) {
        // A list that holds nothing but the entries added here: say whose access it was to keep.
        if (refused == accessListRefused && !listed)
            refused = ownerEntry ? ownerAccessRefused : groupAccessRefused;
        return refused;
    }
    // An NFSv4 server sets the bits from its list itself. A file system without permissions
    // refuses the change, or takes it and does nothing (vfat's quiet), and shows the bits it gives
    // every file, which the file it replaces had too. The bits are read back whatever the answer:
    // a mount may take the change and ignore it (bindfs --chmod-ignore).
    const std::optional<mode_t> wanted = list.empty() ? std::optional<mode_t>(mode) : list.mode();
    if (wanted) {
        const int refused = ::fchmod(descriptor, *wanted) == 0 ? 0 : errno;
        if (::fstat(descriptor, &made) != 0)
            return errno;
        if ((made.st_mode & 0777) != *wanted)
            return refused == 0 || refused == EPERM || refused == EACCES ? permissionsRefused : refused;
    }
    return 0;
}
