#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

// What the program does with a symbolic link at a name it reads or writes.
enum class LinkRule {
    // A name the user gave (the data file, script output, the profile): its links are followed
    // the way the kernel follows them, so that a link stays a link and the file it names is read
    // or gets the new data.
    follow,
    // A name the program made up (the backup copy): a link at the last name is never followed; the
    // new file replaces the link itself. Links in the folders on the way are followed as above.
    replace,
};

// Where a name leads: the folder that holds its last entry, and that entry's name. The name is
// walked part by part as the kernel walks it, and every symbolic link met on the way, in a folder
// of the name or of a link's text, is judged by the kernel's rule for sticky world-writable folders,
// held here for every folder that users other than its owner may write into, sticky or not (a
// family's 0770 or 2770 folder, /tmp): a link there that belongs neither to this user nor to the
// folder's owner is refused (EACCES). The kernel applies its rule only when its protection is on,
// only in sticky folders, and to each link; here it holds whatever the system says, for the whole
// chain, so that a user's own link cannot lead through a link that another user planted.
//
// Each part is opened without following it and each link read from what was opened, so that the
// link judged is the link followed; the folder stays open for the caller's next steps. Every part
// with more to come is opened as a folder, so that the kernel mounts an automount point there as
// its own walk would.
class WalkedName {
public:
    WalkedName(const std::filesystem::path& name, LinkRule links);
    ~WalkedName();
    WalkedName(const WalkedName&) = delete;
    WalkedName& operator=(const WalkedName&) = delete;

    // The errno that ended the walk (EACCES for a refused link, ELOOP after 40 links, ENOENT for a
    // missing folder, EISDIR for a name that ends in a folder); 0 when it reached an entry.
    int error() const { return failure; }
    // The folder of the last entry, opened as a path (O_PATH); -1 after an error.
    int folder() const { return folderDescriptor; }
    // Hands the folder's descriptor to the caller, who closes it.
    int releaseFolder();
    // The last entry's name in that folder. It may be missing; it is a link only under
    // LinkRule::replace.
    const std::string& entry() const { return entryName; }
    // The folder's full name, as the system tells it, for messages and the names beside the entry.
    std::filesystem::path folderPath() const;
    // What the walk found at the last entry, as it stood (never following it); none where the
    // entry is missing. An open of the entry is held against it (openJudgedEntry()).
    const std::optional<struct stat>& judged() const { return judgedEntry; }

private:
    int walk(const std::string& name, LinkRule links);
    bool enter(int folder);

    int folderDescriptor = -1;
    std::string entryName;
    std::optional<struct stat> judgedEntry;
    int failure = 0;
};

// Opens the entry `entry` of `folder` that a walk judged as `judged` (never following a link
// there; `flags` as for open(2)) and answers the descriptor when what was opened is the file that
// was judged: the same kind of file, owner, size and time of its last change, and the same file
// number where the file system keeps real ones. A network mount judges a name from what it has
// cached, and its server may follow a link that another user put at the name meanwhile when it
// opens the name (sshfs, bindfs): what was opened then differs, and is refused as a planted link is
// (EACCES), as is a link found there now. Where the entry itself differs (another user's save put
// a new file there, which a mount's cache did not show yet), it is judged once more and opened
// again. -1 with the errno in `error` otherwise. `identity`, when given, gets what was opened. A
// FUSE mount that gave up the file judged there (EIO: its kind changed, a link swapped in) has the
// name judged once more, as has a file that cannot say what it is.
int openJudgedEntry(int folder, const std::string& entry, int flags, const struct stat& judged, int& error,
                    struct stat* identity = nullptr);

// How openJudgedEntry() opens an entry (`flags` hold O_NOFOLLOW): tests stand in for a server that
// follows a link placed at the name after its judging. Empty: openat(2).
void openEntriesForTesting(std::function<int(int folder, const char* entry, int flags)> opener);

// Where a name led: its folder (by device and number) and the entry's name there, so that a later
// walk of a name can tell whether it reached the same place.
struct FilePlace {
    dev_t device = 0;
    ino_t folder = 0;
    std::string entry;
    friend bool operator==(const FilePlace&, const FilePlace&) = default;
};
// The place of `entry` in `folder` (open as a path); none when the folder cannot be asked.
std::optional<FilePlace> placeOf(int folder, const std::string& entry);

// Opens for reading the file a user's name leads to (LinkRule::follow), once: what is read is what
// was judged. A descriptor, or -1 with the errno in `error`; a folder (EISDIR) or a named pipe,
// socket or device (ESPIPE) is refused without waiting on it. `reached`, when given, gets where
// the name led.
int openToRead(const std::filesystem::path& name, int& error, std::optional<FilePlace>* reached = nullptr);

// Opens the regular file `entry` of `folder` for reading without following a link there, held
// against what a walk judged there (openJudgedEntry()); the same answers as openToRead().
int openEntryToRead(int folder, const std::string& entry, const struct stat& judged, int& error);
