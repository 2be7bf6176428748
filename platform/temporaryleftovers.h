#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The names of the temporary files that saves make beside a file, and the removal of those that
// saves killed half-way left. A temporary file is named after the file it replaces, the machine,
// the process and the time its name was made (seconds since 1970):
// "<name>.orvantmp-<machine>-<process id>-<time>.XXXXXX". Earlier versions of the program left
// "<name>.orvantmp-<host name>-<process id>-XXXXXX" and "<name>.orvantmp-<process id>-XXXXXX".
// While its save runs it holds a lock on it (an open file description lock, which NFS carries to
// its server).
//
// A temporary file is live, and stays, while a lock is held on it, or while the process that its
// name gives runs on this machine: FUSE keeps locks per mount where its server does not handle
// them, so that a save through another mount of the same share holds its lock unseen, and sshfs
// passes none to its server. This machine is the one with its machine id, not its host name, which
// cloned machines share. Another machine's stays on every file system (a local disk may be served
// to others through sshfs or NFS, where that machine's lock is not seen) until neither it nor its
// name has changed for a day: a previous backup that a save keeps under such a name has the time of
// its last change as a backup. Those of the earlier forms, which may be another machine's whatever
// they name, go once they have not changed for a day. Where a leftover cannot be opened here
// (another user's private one) or the file system takes no locks, the name alone tells: this
// machine's whose process has ended, or one whose day has passed.

// The start of the temporary names for `name`, shortened (at a character's start) so that the
// whole temporary name stays within NAME_MAX.
std::string temporaryNamePrefix(const std::string& name);
// The start of the temporary names for `name` that `process` of `machine` makes at `made`; six
// random characters follow.
std::string temporaryNameStart(const std::string& name, std::string_view machine, pid_t process, std::time_t made);
// The temporary names that this process makes for `name` now begin so.
std::string ownTemporaryNamePrefix(const std::string& name);
constexpr std::size_t temporaryNameRandomLength = 6;

// How a machine's host name stands in temporary names: ASCII letters, digits, '.', '_' and '-'
// as they are, any other byte as '_', at most 64 bytes; "localhost" for none.
std::string machineInNames(std::string_view hostName);
// The machine id that a file such as /etc/machine-id holds (32 hexadecimal digits, a line of its
// own), in small letters; empty where it holds none.
std::string machineIdFrom(std::string_view text);
// This machine's: its machine id (/etc/machine-id, or where that holds none
// /var/lib/dbus/machine-id), or its host name where neither does. Tests name the files read
// instead with `files` (nullopt: those). Read once, the first time it is asked.
std::string thisMachine();
void readMachineIdFromForTesting(std::optional<std::vector<std::string>> files);

// Locks the whole file open as `descriptor` with an open file description lock of `type`
// (F_RDLCK, F_WRLCK) without waiting; false with the errno when it could not.
bool lockWholeFile(int descriptor, short type);

// Removes the temporary files for the entry `name` of `folder` (open as a path) that no save holds;
// answers how many.
int removeLeftoversIn(int folder, const std::string& name);
