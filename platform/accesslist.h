#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// Not an errno: the file system would not give a new file the access list of the file it replaces
// or copies, so the new file was not made (it would have granted others more or less than that
// file did).
constexpr int accessListRefused = 0x10000;
// Not an errno: the new file belongs to the user who saves it, and the file system would not keep
// the access of the file's owner for that owner in its access list, so the new file was not made.
constexpr int ownerAccessRefused = 0x10001;
// Not an errno: the file system would not take away the access list that the folder's default
// list gave the new file, which the file it replaces does not have, so the new file was not made.
constexpr int accessListNotRemoved = 0x10002;
// Not an errno: the new file cannot have the group of the file it replaces, and the file system
// would not keep that group's access to it in its access list, so the new file was not made.
constexpr int groupAccessRefused = 0x10003;
// Not an errno: the owner's or the group's access could be kept only by an entry of the access
// list that names them, and on this mount such entries grant nothing (FUSE checks the permission
// bits alone), so the new file was not made.
constexpr int namedEntriesIgnored = 0x10004;
// Not an errno: the file system would not give the new file the permission bits of the file it
// replaces or copies (it refused them, or took them and kept others), so the new file was not made.
constexpr int permissionsRefused = 0x10005;

// The access list of a file beyond its permission bits, handed from a file to the file that
// replaces or copies it: the POSIX access control list that the system keeps in the extended
// attribute "system.posix_acl_access" or, on an NFSv4 share, which keeps none of those, the
// server's own list in "system.nfs4_acl". The value is kept as the system gives it. A POSIX list
// is a little-endian header (version 2), then 8-byte entries of tag, permissions and user or group
// id. An NFSv4 list (RFC 7530's fattr4_acl) is big-endian: a count, then per entry its type, flags,
// access mask and principal, a name such as "OWNER@" or "user@domain" (its length, then its bytes
// padded to 4); one that names nobody but the owner, the group and everyone says no more than the
// permission bits and is left to them.
//
// Where a file has a POSIX list, the group bits of its mode are the list's mask, the most that any
// entry but the owner's and everyone's may grant; they are no longer what the file's group may do.
class AccessList {
public:
    // Reads the list of the file open as `descriptor`. A file without one, or on a file system that
    // keeps none, has an empty list. 0, or the errno. One opened as a path only (O_PATH) is read
    // through /proc; without /proc (some sandboxes) that answers EBADF, and the file must be opened
    // to be read.
    static int read(int descriptor, AccessList& list);
    static AccessList fromPosixValue(std::string value);
    // Empty when the list names nobody but the owner, the group and everyone.
    static AccessList fromNfs4Value(std::string value);

    bool empty() const { return value.empty(); }
    const std::string& attribute() const { return value; }

    // The permission bits a POSIX list stands for: the owner's, the mask (or, without one, the
    // owning group's) and everyone's. None for an NFSv4 list, whose server sets the bits.
    std::optional<mode_t> mode() const;
    // How keepGroupsAccess() and keepOwnersAccess() kept someone's rights.
    enum class Kept {
        withoutEntry,  // through what the list and bits give them anyway
        byEntry,       // through an entry that names them, added here
        notKept,       // not at all: the list cannot name them, or such entries would grant nothing
    };
    // Whether entries that name a user or group grant anything where the list is given: not on
    // a mount that checks the permission bits alone (FUSE with default_permissions).
    enum class NamedEntries { grant, grantNothing };

    // For a file that cannot have `group`, the group of the file this list comes from (of `mode`,
    // its permission bits while it has no list): its own group may do no more than everyone may,
    // and `group` keeps exactly what it could do through an entry that names it (also where that
    // is less than everyone may do: 0606 shuts the group out), unless everyone may do just as much
    // and no entry names another group. Not kept where neither the group's own entry nor the one
    // that names it covers what the other grants, nor in an NFSv4 list unless everyone may do just
    // as much. Where the list is empty and no entry is needed, it stays empty: the caller's bits
    // then give the file's own group what everyone gets.
    Kept keepGroupsAccess(gid_t group, mode_t mode, NamedEntries named);
    // For a file that another user owns from now on, the rights that `owner` had as the owner of
    // the file this list comes from (of `mode`, in the group `fileGroup`): a named entry for them,
    // the mask opened for it and every other entry of the group class held to what it granted
    // under the old mask, so that nobody else gains anything. Nothing changes where they keep those
    // rights without it (through a group of theirs, `ownerGroups`, or as everyone; where their
    // groups are not known here, none given, through every entry that may match them). Not kept for
    // an NFSv4 list, whose entries name users by their names on the server, not by their numbers.
    Kept keepOwnersAccess(uid_t owner, const std::vector<gid_t>& ownerGroups, gid_t fileGroup, mode_t mode,
                          NamedEntries named);

    // Gives the file open for writing as `descriptor` this list, or, when it is empty, takes away
    // a POSIX list the file was made with (from its folder's default list), where it has one. The
    // file's mode then follows the list. 0, or the errno; accessListRefused where the file system
    // does not take the list, accessListNotRemoved where it does not take away the one made.
    int giveTo(int descriptor) const;

private:
    enum class Kind { posix, nfs4 };
    Kind kind = Kind::posix;
    std::string value;
};
