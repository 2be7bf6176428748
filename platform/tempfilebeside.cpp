#include "platform/tempfilebeside.h"

#include "platform/fusemount.h"
#include "platform/scopeddescriptor.h"
#include "platform/temporaryleftovers.h"

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int noFailure = -1;
std::atomic<int> failingStep{noFailure};
std::atomic<int> injectedError{EIO};

bool injectedFailure(TempFileBeside::Step step)
{
    return failingStep.load() == int(step);
}

// How a file system refuses a call it cannot carry out, rather than failing it: rename flags on
// the NFS and 9p clients and many FUSE file systems (EINVAL), or a kernel or FUSE server without
// the call (ENOSYS, EOPNOTSUPP); syncing a file on a file system that cannot (EINVAL).
bool isRefusedByFileSystem(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Why a user's name that holds this kind of file cannot be replaced by a file; 0 when it can.
int refusalForKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return EISDIR;
    return S_ISREG(mode) ? 0 : ESPIPE;  // a named pipe, socket or device is no file to keep data in
}

std::string randomLetters(std::size_t count)
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += letters[pick(generator)];
    return text;
}

void syncFolder(int folder)
{
    ScopedDescriptor opened{::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (opened.fd >= 0)
        ::fsync(opened.fd);
}

bool isSameInode(const struct stat& one, const struct stat& other)
{
    return one.st_ino == other.st_ino && one.st_dev == other.st_dev;
}

// Locks the temporary file just made as `name`, open to write as `descriptor`, for its save. False
// where the clean-up of another save took its lock first, to remove it as a leftover, or removed
// it before the lock: the caller makes another. Where the file system takes no locks, the file
// goes without one.
bool holdAsLive(int folder, const std::string& name, int descriptor)
{
    if (!lockWholeFile(descriptor, F_WRLCK))
        return errno != EAGAIN && errno != EACCES;
    struct stat made {}, there {};
    return ::fstat(descriptor, &made) == 0 && ::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && isSameInode(made, there);
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

} // namespace

void TempFileBeside::failStepForTesting(std::optional<Step> step, int error)
{
    injectedError = error;
    failingStep = step ? int(*step) : noFailure;
}

int TempFileBeside::removeLeftoversOf(const std::string& name) const
{
    return folder >= 0 ? removeLeftoversIn(folder, name) : 0;
}

TempFileBeside::TempFileBeside(const std::filesystem::path& target, LinkRule links, const OpenedFile* opened)
{
    if (const int refused = locate(target, links)) {
        recordFailure(refused);
        return;
    }
    start(links, opened);
}

TempFileBeside::TempFileBeside(const TempFileBeside& neighbour, const std::string& name)
{
    // One entry of that folder: a name with a slash (or none) would lead elsewhere.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        recordFailure(EINVAL);
        return;
    }
    if (neighbour.folder < 0 || (folder = ::fcntl(neighbour.folder, F_DUPFD_CLOEXEC, 0)) < 0) {
        recordFailure(neighbour.folder < 0 ? neighbour.error() : errno);
        return;
    }
    targetName = name;
    finalTarget = folderOf(neighbour.finalTarget) / name;
    start(LinkRule::replace);
}

// Walks to the folder and the name in it that renameOver() replaces; an errno when there is none.
int TempFileBeside::locate(const std::filesystem::path& target, LinkRule links)
{
    WalkedName walked(target, links);
    if (walked.error() != 0)
        return walked.error();
    targetName = walked.entry();
    judgedTarget = walked.judged();
    const std::filesystem::path reached = walked.folderPath();
    finalTarget = (reached.empty() ? folderOf(target) : reached) / targetName;
    folder = walked.releaseFolder();
    return 0;
}

// Once the folder is open: judges what stands at the target's name, removes what killed saves of
// it left, and makes the temporary file.
void TempFileBeside::start(LinkRule links, const OpenedFile* opened)
{
    if (const int refused = judgeTarget(links)) {
        recordFailure(refused);
        return;
    }
    removeLeftoversIn(folder, targetName);
    if (injectedFailure(Step::create)) {
        recordFailure(injectedError);
        return;
    }
    if (const int refused = create(links, opened))
        recordFailure(refused);
}

// Why what stands at the target's name may not be replaced; 0 when it may, or nothing is there.
int TempFileBeside::judgeTarget(LinkRule links) const
{
    struct stat entry {};
    if (::fstatat(folder, targetName.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    // A link at a name the program chose (LinkRule::replace), or one put at the name a user's links
    // led to after the walk: the rename replaces the link itself, never what it names.
    if (S_ISLNK(entry.st_mode))
        return 0;
    // Another user's entry in a sticky folder, which the rename may not replace: refused before
    // anything moves, the backup included.
    if (links == LinkRule::follow && targetHeldByAnotherUser())
        return EACCES;
    return links == LinkRule::follow || S_ISDIR(entry.st_mode) ? refusalForKind(entry.st_mode) : 0;
}

// Makes an entry under a new name of this process's own beside the target (`make` answers 0 or an
// errno; EEXIST tries another name) and answers that name, or empty with the errno.
std::string TempFileBeside::makeUnderNewName(const std::function<int(const std::string&)>& make, int& error) const
{
    const std::string prefix = ownTemporaryNamePrefix(targetName);
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string name = prefix + randomLetters(temporaryNameRandomLength);
        error = make(name);
        if (error == 0)
            return name;
    }
    return {};
}

// What the file that replaces the target takes its access from: the file the user opened
// (OpenedFile::access()), where the save goes to the place it was opened from, whatever stands at
// its name; otherwise the file it replaces (a Save As over an existing file, a script's output,
// the profile). None where nothing is there. 0, or why the access could not be read.
int TempFileBeside::chooseModel(const OpenedFile* opened, std::optional<HandedAccess>& model) const
{
    if (opened && opened->isOpen() && placeOf(folder, targetName) == opened->place()) {
        HandedAccess now;
        if (const int unreadable = opened->access(now))
            return unreadable;
        model = std::move(now);
        return 0;
    }
    int refused = 0;
    ScopedDescriptor old{openTarget(O_PATH | O_CLOEXEC, refused)};
    if (old.fd < 0)
        return refused == ENOENT ? 0 : refused;  // else not the file that was judged there
    HandedAccess there;
    if (::fstat(old.fd, &there.status) != 0)
        return errno;
    if (!S_ISREG(there.status.st_mode))
        return 0;
    if (const int unreadable = readTargetList(old.fd, there.list))
        return unreadable;
    model = std::move(there);
    return 0;
}

int TempFileBeside::create(LinkRule links, const OpenedFile* opened)
{
    // A user's file that is replaced hands on its group, permissions and access list. A file made
    // new is made as any program makes one, and the system gives it its folder's default access
    // list or applies the umask. A copy (the backup) stays private until copyInto() gives it those
    // of what it copies.
    std::optional<HandedAccess> model;
    if (links == LinkRule::follow)
        if (const int unreadable = chooseModel(opened, model))
            return unreadable;
    const mode_t mode = links == LinkRule::follow && !model ? 0666 : 0600;
    int error = 0;
    tempName = makeUnderNewName([this, mode](const std::string& name) {
        descriptor = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0)
            return errno;
        if (holdAsLive(folder, name, descriptor))
            return 0;
        ::close(descriptor);  // a clean-up of another save removes it
        descriptor = -1;
        return EEXIST;
    }, error);
    if (descriptor < 0)
        return error;
    // The lock stays with the file until this object ends, also once the file is closed.
    liveLock = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    const int refused = liveLock < 0 ? errno : model ? takeAccessOf(*model) : 0;
    if (refused != 0) {
        ::close(descriptor);
        descriptor = -1;
        ::unlinkat(folder, tempName.c_str(), 0);
        tempName.clear();
        return refused;
    }
    tempPath = folderOf(finalTarget) / tempName;
    buffer.attach(descriptor);
    return 0;
}

TempFileBeside::~TempFileBeside()
{
    // Closed before the files go: a FUSE mount hides a file that is removed while open.
    for (const int held : {descriptor, liveLock, previousLock})
        if (held >= 0)
            ::close(held);
    // Not committed: the unfinished file. Committed with the previous file kept: that one, now
    // that the save it guarded is done.
    if (!tempName.empty() && !committed)
        ::unlinkat(folder, tempName.c_str(), 0);
    if (!previousName.empty())
        ::unlinkat(folder, previousName.c_str(), 0);
    if (folder >= 0)
        ::close(folder);
}

int TempFileBeside::takeAccessOf(const HandedAccess& model)
{
    if (descriptor < 0)
        return error() ? error() : EBADF;
    const int refused = handAccessOn(descriptor, model);
    if (refused != 0)
        recordFailure(refused);
    return refused;
}

OpenedFile TempFileBeside::openedAfterRename()
{
    if (!committed || liveLock < 0)
        return {};
    const auto place = placeOf(folder, targetName);
    ScopedDescriptor kept{::fcntl(liveLock, F_DUPFD_CLOEXEC, 0)};
    if (!place || kept.fd < 0)
        return {};
    // In its place the file is no temporary file: the lock that told that its save runs goes.
    struct flock unlock {};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    ::fcntl(kept.fd, F_OFD_SETLK, &unlock);
    return OpenedFile(kept.release(), *place);
}

bool TempFileBeside::replacesEarlierFile() const
{
    struct stat there {};
    return folder >= 0 && ::fstatat(folder, targetName.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<TempFileBeside::HeldEntry> TempFileBeside::targetHeldByAnotherUser() const
{
    struct stat place {}, entry {};
    if (folder < 0 || ::fstat(folder, &place) != 0 || (place.st_mode & S_ISVTX) == 0
        || ::fstatat(folder, targetName.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    const uid_t self = ::geteuid();
    if (self == 0 || entry.st_uid == self || place.st_uid == self)
        return std::nullopt;
    return HeldEntry{entry.st_uid, S_ISDIR(entry.st_mode)};
}

int TempFileBeside::openTargetToRead(int& error) const
{
    if (folder < 0) {
        error = failure ? failure : EBADF;
        return -1;
    }
    struct stat judged {};
    if ((error = judgementOfTarget(judged)) != 0)
        return -1;
    return openEntryToRead(folder, targetName, judged, error);
}

// What the walk judged at the target, or, where it found nothing, what has come there since.
int TempFileBeside::judgementOfTarget(struct stat& judged) const
{
    if (judgedTarget) {
        judged = *judgedTarget;
        return 0;
    }
    return ::fstatat(folder, targetName.c_str(), &judged, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// The access list of the target open as a path; where there is no /proc to read it through, from
// the target opened to read.
int TempFileBeside::readTargetList(int target, AccessList& list) const
{
    int refused = AccessList::read(target, list);
    if (refused == EBADF) {
        ScopedDescriptor readable{openTarget(O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, refused)};
        if (readable.fd >= 0)
            refused = AccessList::read(readable.fd, list);
    }
    return refused;
}

// Opens the target with `flags`, held against what the walk judged there (openJudgedEntry()).
int TempFileBeside::openTarget(int flags, int& error) const
{
    struct stat judged {};
    if ((error = judgementOfTarget(judged)) != 0)
        return -1;
    return openJudgedEntry(folder, targetName, flags, judged, error);
}

void TempFileBeside::recordFailure(int error)
{
    if (failure == 0)
        failure = error != 0 ? error : EIO;
}

bool TempFileBeside::writeAll(std::string_view data)
{
    if (!isOpen())
        return false;
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
}

bool TempFileBeside::syncAndClose()
{
    if (!isOpen())
        return false;
    out.flush();
    if (!out)
        recordFailure(buffer.error());
    if (injectedFailure(Step::write))
        recordFailure(injectedError);
    // A file system that cannot sync a file refuses it; the close still reports what failed.
    if (::fsync(descriptor) != 0 && !isRefusedByFileSystem(errno))
        recordFailure(errno);
    if (injectedFailure(Step::sync))
        recordFailure(injectedError);
    // Not retried on EINTR: Linux has released the descriptor either way.
    if (::close(descriptor) != 0)
        recordFailure(errno);
    descriptor = -1;
    buffer.attach(-1);
    if (injectedFailure(Step::close))
        recordFailure(injectedError);
    closed = error() == 0;
    return closed;
}

bool TempFileBeside::renameOver()
{
    if (!closed || committed)
        return false;
    if (injectedFailure(Step::rename)) {
        recordFailure(injectedError);
        return false;
    }
    if (::renameat(folder, tempName.c_str(), folder, targetName.c_str()) != 0) {
        recordFailure(errno);
        return false;
    }
    committed = true;
    // The rename is only durable once the folder's entry is on disk; a failure here no longer
    // threatens the old data, so it does not turn the save into a failure.
    syncFolder(folder);
    return true;
}

bool TempFileBeside::renameOverKeepingPrevious()
{
    if (!closed || committed)
        return false;
    if (injectedFailure(Step::rename)) {
        recordFailure(injectedError);
        return false;
    }
    struct stat there {};
    int refused = 0;
    if (::fstatat(folder, targetName.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        refused = errno == ENOENT ? moveToFreeName() : errno;
    else if (S_ISDIR(there.st_mode))
        refused = EISDIR;  // what a plain rename would answer; a swap would hide the folder
    else
        refused = moveKeepingPrevious();
    if (refused != 0) {
        recordFailure(refused);
        return false;
    }
    committed = true;
    syncFolder(folder);
    return true;
}

// Puts the file at the target's name where nothing is, never over something that came there
// meanwhile; undoRename() takes it away again.
int TempFileBeside::moveToFreeName()
{
    if (::renameat2(folder, tempName.c_str(), folder, targetName.c_str(), RENAME_NOREPLACE) != 0) {
        if (!isRefusedByFileSystem(errno))
            return errno;
        // Without the flag: a second name, which the system never gives where one exists.
        if (::linkat(folder, tempName.c_str(), folder, targetName.c_str(), 0) == 0) {
            // A FUSE mount hides a file removed from a name while open: the lock of that name goes
            // first.
            if (isOnFuseMount(folder)) {
                ::close(liveLock);
                liveLock = -1;
            }
            ::unlinkat(folder, tempName.c_str(), 0);
        } else if (errno == EEXIST)
            return EEXIST;
        // A file system without hard links: the name was free a moment ago.
        else if (::renameat(folder, tempName.c_str(), folder, targetName.c_str()) != 0)
            return errno;
    }
    madeNew = true;
    return 0;
}

// Puts the file at the target's name, and what was there under a name of this object's, so that
// undoRename() can put it back.
int TempFileBeside::moveKeepingPrevious()
{
    // Locked before it takes a name of this object's, so that no clean-up takes it for a leftover.
    // Not on a FUSE mount, which would hide the file held open at the rename over its name (and
    // keeps locks to itself): there the name of this process tells that it is live.
    if (!isOnFuseMount(folder)) {
        int unopened = 0;
        previousLock = openTarget(O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, unopened);
        if (previousLock >= 0 && !lockWholeFile(previousLock, F_RDLCK)) {
            ::close(previousLock);
            previousLock = -1;
        }
    }
    if (::renameat2(folder, tempName.c_str(), folder, targetName.c_str(), RENAME_EXCHANGE) == 0) {
        previousName = tempName;
        return 0;
    }
    if (!isRefusedByFileSystem(errno))
        return errno;
    // A file system that cannot swap two names: a second name keeps what was there while the
    // rename replaces the first. Where hard links are refused too, it is replaced for good.
    int error = 0;
    const std::string kept = makeUnderNewName([this](const std::string& name) {
        return ::linkat(folder, targetName.c_str(), folder, name.c_str(), 0) == 0 ? 0 : errno;
    }, error);
    if (::renameat(folder, tempName.c_str(), folder, targetName.c_str()) != 0) {
        error = errno;
        if (!kept.empty())
            ::unlinkat(folder, kept.c_str(), 0);
        return error;
    }
    previousName = kept;
    return 0;
}

bool TempFileBeside::undoRename()
{
    if (!committed)
        return true;
    if (!previousName.empty()) {
        // A plain rename, which every file system can: the new file goes, the previous one is back.
        if (::renameat(folder, previousName.c_str(), folder, targetName.c_str()) != 0)
            return false;
        previousName.clear();
    } else if (madeNew) {
        if (::renameat(folder, targetName.c_str(), folder, tempName.c_str()) != 0)
            return false;
        madeNew = false;
    } else {
        return false;
    }
    committed = false;  // what is left under the temporary name goes with this object
    syncFolder(folder);
    return true;
}

WriteResult replaceFile(const std::filesystem::path& path, std::string_view data, LinkRule links)
{
    TempFileBeside temp(path, links);
    if (temp.writeAll(data) && temp.syncAndClose() && temp.renameOver())
        return {};
    return {temp.error() ? temp.error() : EIO};
}

bool isReadOnlyFile(const std::filesystem::path& path)
{
    WalkedName walked(path, LinkRule::follow);
    struct stat file {};
    if (walked.error() != 0 || ::fstatat(walked.folder(), walked.entry().c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(file.st_mode))
        return false;
    // The mode bits (and any access list) for this user; the superuser passes that whatever they
    // say, which is why a file without any write bit counts as read-only first.
    return (file.st_mode & 0222) == 0
        || (::faccessat(walked.folder(), walked.entry().c_str(), W_OK, 0) != 0 && errno == EACCES);
}
