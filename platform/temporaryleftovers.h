#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names of the temporary files that saves make beside a file, and the removal of those that
// saves killed half-way left. A temporary file is named after the file it replaces, the machine
// and the process: "<name>.orvantmp-<machine>-<process id>-XXXXXX" (older versions of the program
// left "<name>.orvantmp-<process id>-XXXXXX"). While its save runs it holds a lock on it (an open
// file description lock, which NFS carries to its server).
//
// A temporary file is live, and stays, while a lock is held on it, or while the process that its
// name gives runs on this machine: FUSE keeps locks per mount where its server does not handle
// them, so that a save through another mount of the same share holds its lock unseen. Another
// machine's stays on a network or FUSE file system, where that machine's lock may not be seen here
// (NFS mounted without its lock service, CIFS without byte-range locks), until it has not changed
// for a day; on a local disk its lock tells. One of the older form goes once it has not changed for
// a day. Where a leftover cannot be opened here (another user's private one) or the file system
// takes no locks, the name alone tells: this machine's whose process has ended, or one unchanged
// for a day.

// The start of the temporary names for `name`, shortened (at a character's start) so that the
// whole temporary name stays within NAME_MAX.
std::string temporaryNamePrefix(const std::string& name);
// The temporary names that this process makes for `name` begin so; six random characters follow.
std::string ownTemporaryNamePrefix(const std::string& name);
constexpr std::size_t temporaryNameRandomLength = 6;

// How a machine's host name stands in temporary names: ASCII letters, digits, '.', '_' and '-'
// as they are, any other byte as '_', at most 64 bytes; "localhost" for none.
std::string machineInNames(std::string_view hostName);
// This machine's.
std::string thisMachine();

// Locks the whole file open as `descriptor` with an open file description lock of `type`
// (F_RDLCK, F_WRLCK) without waiting; false with the errno when it could not.
bool lockWholeFile(int descriptor, short type);

// Removes the temporary files for the entry `name` of `folder` (open as a path) that no save holds;
// answers how many.
int removeLeftoversIn(int folder, const std::string& name);

// Whether the file system of `folder` is shared between machines or keeps locks per mount
// (network and FUSE file systems). Tests answer it with `answer` (nullopt: ask).
bool isSharedOrPerMount(int folder);
void judgeSharedFileSystemsForTesting(std::optional<bool> answer);
