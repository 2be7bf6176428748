#pragma once

#include "platform/accesslist.h"
#include "platform/scopeddescriptor.h"
#include "platform/walkedname.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/stat.h>

// The access of a file: its status (owner, group, permission bits) and access list.
struct HandedAccess {
    struct stat status {};
    AccessList list;

    // Reads it from the file open as `descriptor` (not as a path only); 0, or the errno.
    static int read(int descriptor, HandedAccess& access);
};

// The file the user opened, from the load (or the save that made it) on: what a later save of it
// hands on is this file's access, never that of whatever stands at its name by then (another
// member's file put there, which may even have the freed inode number). On a local disk and a
// network share the file is held open, and its access is asked as it is now. A FUSE mount answers
// for an open file by its name and hides it when another file is renamed over it: there nothing is
// held, and what is handed on is what was read at the opening. It also knows where its name led,
// so that a save can tell whether it goes to that place or replaces another file (a Save As). Move
// only.
class OpenedFile {
public:
    OpenedFile() = default;
    // Takes over `descriptor`; on a FUSE mount it reads the file's access and closes it.
    OpenedFile(int descriptor, const FilePlace& place);

    // Whether it tells the access of a file the user opened.
    bool isOpen() const { return file.fd >= 0 || atOpening || unreadAtOpening != 0; }
    const FilePlace& place() const { return where; }
    // Its access now, or on a FUSE mount at the opening; 0, or the errno. A file that another
    // machine's user removed on a network share (ESTALE) gives the access it had when it was opened.
    int access(HandedAccess& now) const;

private:
    ScopedDescriptor file;
    FilePlace where;
    std::optional<HandedAccess> atOpening;
    int unreadAtOpening = 0;  // why a FUSE mount did not tell it, where it did not
};

// Gives the new file open for writing as `descriptor` the owner, group, permission bits and access
// list of `model` (the file it replaces or copies), so that it grants nobody more than that file
// and takes nothing away. The owner and group stay where this user may give them (the superuser,
// CAP_CHOWN); otherwise the file is this user's, the owner keeps their rights through an entry
// of the access list that names them, and where it cannot have the group, that group keeps its
// rights the same way while the file's own group may do no more than everyone may. 0, or why not:
// an errno, or accessListRefused, ownerAccessRefused, groupAccessRefused, accessListNotRemoved,
// namedEntriesIgnored (FUSE, whose entries grant nothing) or permissionsRefused (the permission
// bits were not taken).
int handAccessOn(int descriptor, const HandedAccess& model);

// Whether the entries of an access list that name a user or group grant anything on the file
// system of `descriptor`: not on a FUSE mount with default_permissions (bindfs), where the kernel
// checks the permission bits alone. Without it (sshfs) the server checks them itself, and where it
// keeps no lists, the list is refused as by any file system that keeps none. Tests answer it with
// `answer` (nullopt: ask).
AccessList::NamedEntries namedEntriesOn(int descriptor);
void judgeNamedEntriesForTesting(std::optional<AccessList::NamedEntries> answer);
// The same for the FUSE mount numbered `mountId` in `mountInfo` (as /proc/self/mountinfo reads):
// nothing granted where its options hold default_permissions, or where it is not found there.
AccessList::NamedEntries namedEntriesOnFuseMount(std::string_view mountInfo, std::uint64_t mountId);
