#pragma once

#include "platform/accesshandover.h"
#include "platform/descriptorbuffer.h"
#include "platform/walkedname.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The outcome of writing a file: the errno of the step that failed first, 0 on success.
struct WriteResult {
    int error = 0;
    explicit operator bool() const { return error == 0; }
};

// A temporary file in the folder of the file it will replace, so that the final rename stays on one
// file system and is atomic. It removes itself unless renameOver() succeeded. With LinkRule::follow
// the file gets the owner, group, permissions and access list of the file it replaces
// (handAccessOn()): of the file the user opened (OpenedFile::access()), where the save goes to the
// place it was opened from (another member of a group may have put a file of theirs at the name since);
// otherwise of the file at the target's name, which a Save As replaces. A file made new gets what
// the system gives any program's new file: it is made with 0666 under the folder's default access
// list, or the umask where there is none. With LinkRule::replace it stays private to this user
// until it is given those of the file it copies.
//
// The name is walked once (WalkedName, which judges every link on the way) and every later step
// works inside the folder it reached, so that a link planted under a folder's name half-way cannot
// send the rename elsewhere. A user's link to a file that is missing gets the file by the rename,
// as it would by any program writing through the link; nothing is made before. The temporary file
// is made with O_EXCL and O_NOFOLLOW: nothing already at its name is ever written through. A user's
// name that holds anything but a file (a folder: EISDIR; a named pipe, socket or device: ESPIPE) is
// not replaced.
//
// Its name is the target's with ".orvantmp-<machine>-<process id>-<time>." and six random
// characters appended (the machine's id, thisMachine(), and the time the name was made; the
// target's name shortened where the whole would pass the system's limit of 255 bytes for one name),
// so that the program knows its own and people can tell whose it is. While this object lives the file holds a lock (an open file
// description lock, which NFS carries to its server), as does what renameOverKeepingPrevious()
// keeps under such a name, except on a FUSE mount (which would hide it): a save killed half-way
// leaves an unlocked file, and the next replacement of the same target removes those that no save
// holds (removeLeftoversIn()).
//
// Each step keeps the errno of the first one that failed (error()), so that a message can say why.
class TempFileBeside {
public:
    // `opened`: the file the user opened (for a save of what was loaded or last saved), if any.
    TempFileBeside(const std::filesystem::path& target, LinkRule links, const OpenedFile* opened = nullptr);
    // A file that replaces the entry `name` beside the target of `neighbour` (its backup), in the
    // folder that the neighbour's name led to, not walked again; a link at `name` is replaced,
    // never followed (LinkRule::replace).
    TempFileBeside(const TempFileBeside& neighbour, const std::string& name);
    ~TempFileBeside();
    TempFileBeside(const TempFileBeside&) = delete;
    TempFileBeside& operator=(const TempFileBeside&) = delete;

    bool isOpen() const { return descriptor >= 0; }
    const std::filesystem::path& path() const { return tempPath; }
    // The file that renameOver() replaces: the target, or the file that the user's links lead to.
    const std::filesystem::path& target() const { return finalTarget; }
    // True when something is there to be replaced, an earlier version to back up.
    bool replacesEarlierFile() const;
    // What stands at the target when this user may not replace it: another user's entry in a
    // folder with the sticky bit (a shared family folder, /tmp), which only its owner, the folder's
    // owner or the superuser may remove or replace.
    struct HeldEntry {
        uid_t owner = 0;
        bool folder = false;  // a folder; otherwise a file, a link or the like
    };
    std::optional<HeldEntry> targetHeldByAnotherUser() const;
    // After renameOver(): the file now in the target's place, as the file the user has opened
    // from now on (OpenedFile); none before, or where it cannot be held.
    OpenedFile openedAfterRename();
    // Opens what renameOver() would replace for reading (openEntryToRead()): the very file the
    // name led to, not the name walked again.
    int openTargetToRead(int& error) const;
    std::ostream& stream() { return out; }
    // The errno of the step that failed first; 0 while none has.
    int error() const { return failure ? failure : buffer.error(); }

    // Gives the file the access of `model` (the file it replaces or copies), handAccessOn(). Where
    // that is refused, the file stays private to this user. 0, or why not.
    int takeAccessOf(const HandedAccess& model);

    bool writeAll(std::string_view data);
    // Flushes, syncs to the disk and closes; false when any step failed.
    bool syncAndClose();
    // Renames the closed file over the target and syncs the folder; false leaves the target untouched.
    bool renameOver();
    // The same, but what the target's place held stays under a name of this object's while it
    // lives, so that undoRename() can put it back (a backup that must not be lost when the save it
    // belongs to fails after all); it is removed when this object ends. On a file system that
    // refuses rename flags (NFS, 9p, many FUSE file systems) a hard link keeps it instead, and
    // where a file is made new the hard link stands in for the refused flag; a plain rename, the
    // last resort, still never leaves the target's name without a whole file.
    bool renameOverKeepingPrevious();
    // Puts back what renameOverKeepingPrevious() replaced (or removes what it made where nothing
    // was); false when that was not possible, where the file system had neither a swap of two
    // names nor hard links to keep it.
    bool undoRename();

    // The steps that can fail; tests make one of them fail with `error` as a full disk, a read-only
    // file system or a failing device would (nullopt: none).
    enum class Step { create, write, close, sync, rename };
    static void failStepForTesting(std::optional<Step> step, int error = EIO);

    // Removes the temporary files that saves which no longer run left for the entry `name` beside
    // the target (the backup's, when no backup is made); answers how many.
    int removeLeftoversOf(const std::string& name) const;

private:
    int locate(const std::filesystem::path& target, LinkRule links);
    void start(LinkRule links, const OpenedFile* opened = nullptr);
    int judgeTarget(LinkRule links) const;
    std::string makeUnderNewName(const std::function<int(const std::string&)>& make, int& error) const;
    int chooseModel(const OpenedFile* opened, std::optional<HandedAccess>& model) const;
    int readTargetList(int target, AccessList& list) const;
    int create(LinkRule links, const OpenedFile* opened);
    int judgementOfTarget(struct stat& judged) const;
    int openTarget(int flags, int& error) const;
    int moveToFreeName();
    int moveKeepingPrevious();
    void recordFailure(int error);

    int folder = -1;             // the folder of the file to replace, opened as a path
    std::string targetName;      // that file's name in the folder
    std::optional<struct stat> judgedTarget;  // what the walk found there
    std::string tempName;
    std::filesystem::path finalTarget;
    std::filesystem::path tempPath;
    int descriptor = -1;
    int failure = 0;
    bool closed = false;
    bool committed = false;
    std::string previousName;    // where what renameOverKeepingPrevious() replaced waits
    int liveLock = -1;           // holds the temporary file's lock while this object lives
    int previousLock = -1;       // holds one on what waits under previousName
    bool madeNew = false;        // renameOverKeepingPrevious() found nothing to replace
    DescriptorBuffer buffer;
    std::ostream out{&buffer};
};

// Writes data to path without ever leaving a half-written file behind; on failure the errno of the
// step that failed, and path still holds what it held before.
WriteResult replaceFile(const std::filesystem::path& path, std::string_view data, LinkRule links);

// A regular file that its mode keeps from being written: no write bit at all (which holds also for
// its owner and the superuser, who could write anyway), or none for this user. A missing file is not,
// nor is a name that its links do not lead to (the save that follows says why).
bool isReadOnlyFile(const std::filesystem::path& path);
