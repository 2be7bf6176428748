#include "platform/tempfilebeside.h"

#include "platform/scopeddescriptor.h"
#include "platform/username.h"

#include <atomic>
#include <chrono>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <linux/magic.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr std::string_view leftoverMarker = ".orvantmp-";
constexpr std::size_t machineRoom = 64;  // the system's limit for a host name (HOST_NAME_MAX)
constexpr std::size_t randomLength = 6;
// The marker, the machine, '-', a process id (at most 7 digits on Linux; room for 10), '-' and the
// random characters.
constexpr std::size_t suffixRoom = leftoverMarker.size() + machineRoom + 1 + 10 + 1 + randomLength;
// A temporary file of the older form, without the machine, that has not changed for this long
// belongs to no save that still runs, on any machine.
constexpr std::chrono::hours unmachinedLeftoverAge{24};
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

// The start of the temporary names for `name`, shortened (at a character's start) so that the
// whole temporary name stays within NAME_MAX.
std::string leftoverPrefix(const std::string& name)
{
    std::size_t keep = std::min(name.size(), std::size_t(NAME_MAX) - suffixRoom);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + std::string(leftoverMarker);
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

// Who made a temporary file: the machine (empty in the older form without it) and the process.
struct LeftoverMaker {
    std::string machine;
    pid_t process = 0;
};

// The maker in a temporary file's name, "<prefix><machine>-<process id>-XXXXXX" (or the older
// "<prefix><process id>-XXXXXX"), or none when the name is not of that form.
std::optional<LeftoverMaker> leftoverMaker(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() + randomLength + 1 || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::size_t randomStart = name.size() - randomLength;
    if (name[randomStart - 1] != '-')
        return std::nullopt;
    // The process id is what follows the last dash; a machine's name may hold dashes itself.
    const std::string_view maker(name.data() + prefix.size(), randomStart - 1 - prefix.size());
    const std::size_t dash = maker.rfind('-');
    const std::string_view machine = dash == std::string_view::npos ? std::string_view() : maker.substr(0, dash);
    const std::string_view digits = dash == std::string_view::npos ? maker : maker.substr(dash + 1);
    long process = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), process);
    if (error != std::errc() || digits.empty() || end != digits.data() + digits.size() || process <= 0
        || (dash != std::string_view::npos && machine.empty()))
        return std::nullopt;
    return LeftoverMaker{std::string(machine), pid_t(process)};
}

// A temporary file is live while the save that made it holds a lock on it: an open file
// description lock (whole file), which NFS carries to its server, so that every other copy of the
// program sees it, on this machine, in a sandbox with process ids of its own, or on another machine.
bool lockFile(int descriptor, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

bool isSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_ino == other.st_ino && one.st_dev == other.st_dev;
}

// Locks the temporary file just made as `name`, open to write as `descriptor`, for its save. False
// where the clean-up of another save took its lock first, to remove it as a leftover, or removed
// it before the lock: the caller makes another. Where the file system takes no locks, the file
// goes without one.
bool holdAsLive(int folder, const std::string& name, int descriptor)
{
    if (!lockFile(descriptor, F_WRLCK))
        return errno != EAGAIN && errno != EACCES;
    struct stat made {}, there {};
    return ::fstat(descriptor, &made) == 0 && ::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && isSameFile(made, there);
}

// How a file system that takes no locks refuses them (an NFS mount without its lock service).
bool isLockRefused(int error)
{
    return error == ENOLCK || isRefusedByFileSystem(error);
}

// Takes the lock of the temporary file `name` (`file` as it stood), opened without following a
// link, when no save holds any: a read lock, which is what a file opened to read takes, and then
// the question whether another lock of any kind is there (a save holds a read lock on a previous
// backup that it keeps under such a name). The descriptor that holds it until the file is
// removed, or -1 for a file that is live, or that cannot be opened or locked here (`refused`: the
// file system takes no locks).
int takeLeftover(int folder, const std::string& name, const struct stat& file, bool& refused)
{
    ScopedDescriptor opened{::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct flock other {};
    other.l_type = F_WRLCK;
    other.l_whence = SEEK_SET;
    struct stat locked {};
    if (opened.fd < 0 || ::fstat(opened.fd, &locked) != 0 || !isSameFile(locked, file))
        return -1;
    if (!lockFile(opened.fd, F_RDLCK) || ::fcntl(opened.fd, F_OFD_GETLK, &other) != 0) {
        refused = isLockRefused(errno);
        return -1;
    }
    return other.l_type == F_UNLCK ? opened.release() : -1;
}

// Where the file system takes no locks, what the name tells: a file that this machine made in a
// process that has ended.
bool madeByEndedProcessHere(const LeftoverMaker& maker, const std::string& here)
{
    return maker.machine == here && ::kill(maker.process, 0) != 0 && errno == ESRCH;
}

// Whether a FUSE file system holds the folder: many keep locks on the machine that takes them,
// where another machine's saves do not see them.
bool locksMayStayOnThisMachine(int folder)
{
    struct statfs mount {};
    return ::fstatfs(folder, &mount) == 0 && mount.f_type == FUSE_SUPER_MAGIC;
}

bool isOlderThan(const struct stat& file, std::chrono::seconds age)
{
    const auto changed = std::chrono::system_clock::from_time_t(file.st_mtime);
    return std::chrono::system_clock::now() - changed > age;
}

// Whether the temporary file `file` may be a leftover, before its lock is tried: one of the older
// form, made before names carried the machine (and locks were held), once it has not changed for
// a day; this machine's; another machine's unless the file system may keep locks on this machine
// alone (`locksStayHere`), where that machine removes it.
bool mayBeLeftover(const LeftoverMaker& maker, const std::string& here, const std::function<bool()>& locksStayHere,
                   const struct stat& file)
{
    if (maker.machine.empty())
        return isOlderThan(file, unmachinedLeftoverAge);
    return maker.machine == here || !locksStayHere();
}

int removeLeftoversIn(int folder, const std::string& name)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return 0;
    }
    const std::string prefix = leftoverPrefix(name);
    const std::string here = TempFileBeside::thisMachine();
    std::optional<bool> locksStayHere;
    const auto askLocksStayHere = [&] {
        if (!locksStayHere)
            locksStayHere = locksMayStayOnThisMachine(folder);
        return *locksStayHere;
    };
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string leftover = entry->d_name;
        const auto maker = leftoverMaker(leftover, prefix);
        struct stat file {};
        if (!maker || ::fstatat(folder, leftover.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode)
            || !mayBeLeftover(*maker, here, askLocksStayHere, file))
            continue;
        // Removed while its lock is held here, so that no save can take it up meanwhile.
        bool locksRefused = false;
        ScopedDescriptor taken{takeLeftover(folder, leftover, file, locksRefused)};
        if ((taken.fd >= 0 || (locksRefused && madeByEndedProcessHere(*maker, here)))
            && ::unlinkat(folder, leftover.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(entries);
    return removed;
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

std::string TempFileBeside::machineInNames(std::string_view hostName)
{
    std::string machine;
    for (const char c : hostName.substr(0, machineRoom)) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
        machine += safe ? c : '_';
    }
    return machine.empty() ? "localhost" : machine;
}

std::string TempFileBeside::thisMachine()
{
    char name[256] = {};
    return machineInNames(::gethostname(name, sizeof name - 1) == 0 ? name : "");
}

int TempFileBeside::removeLeftoversOf(const std::string& name) const
{
    return folder >= 0 ? removeLeftoversIn(folder, name) : 0;
}

TempFileBeside::TempFileBeside(const std::filesystem::path& target, LinkRule links, const HandedAccess* opened)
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
void TempFileBeside::start(LinkRule links, const HandedAccess* opened)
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
    const std::string prefix = leftoverPrefix(targetName) + thisMachine() + "-" + std::to_string(::getpid()) + "-";
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string name = prefix + randomLetters(randomLength);
        error = make(name);
        if (error == 0)
            return name;
    }
    return {};
}

// What the file that replaces the target takes its access from: the file at the target's name where
// it is the file the user opened, the user's own or the folder owner's; otherwise the file the user
// opened, if any. None where nothing is there. 0, or why the file's access could not be read.
int TempFileBeside::chooseModel(const HandedAccess* opened, std::optional<HandedAccess>& model) const
{
    int refused = 0;
    ScopedDescriptor old{openTarget(O_PATH | O_CLOEXEC, refused)};
    if (old.fd < 0)
        return refused == ENOENT ? 0 : refused;  // else not the file that was judged there
    HandedAccess there;
    struct stat place {};
    if (::fstat(old.fd, &there.status) == 0 && S_ISREG(there.status.st_mode)
        && ((opened && isSameFile(opened->status, there.status))
            || there.status.st_uid == ::geteuid()
            || (::fstat(folder, &place) == 0 && there.status.st_uid == place.st_uid))) {
        if (const int unreadable = readTargetList(old.fd, there.list))
            return unreadable;
        model = std::move(there);
    } else if (opened) {
        model = *opened;
    }
    return 0;
}

int TempFileBeside::create(LinkRule links, const HandedAccess* opened)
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
    if (model) {
        if (const int refused = takeAccessOf(model->status, model->list)) {
            ::close(descriptor);
            descriptor = -1;
            ::unlinkat(folder, tempName.c_str(), 0);
            tempName.clear();
            return refused;
        }
        handed = std::move(model);
    }
    tempPath = folderOf(finalTarget) / tempName;
    // The lock stays with the file until this object ends, also once the file is closed.
    liveLock = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    buffer.attach(descriptor);
    return 0;
}

TempFileBeside::~TempFileBeside()
{
    if (descriptor >= 0)
        ::close(descriptor);
    // Not committed: the unfinished file. Committed with the previous file kept: that one, now
    // that the save it guarded is done.
    if (!tempName.empty() && !committed)
        ::unlinkat(folder, tempName.c_str(), 0);
    if (!previousName.empty())
        ::unlinkat(folder, previousName.c_str(), 0);
    for (const int held : {liveLock, previousLock})
        if (held >= 0)
            ::close(held);
    if (folder >= 0)
        ::close(folder);
}

int TempFileBeside::takeAccessOf(const struct stat& model, AccessList list)
{
    struct stat made {};
    if (descriptor < 0 || ::fstat(descriptor, &made) != 0)
        return 0;
    mode_t mode = model.st_mode & 0777;
    // Only the superuser and the group's members can give a file that group. Otherwise the file
    // keeps the group it was made with (this user's, or the folder's), which may then do no more
    // than everyone may.
    gid_t group = model.st_gid;
    if (made.st_gid != model.st_gid && ::fchown(descriptor, uid_t(-1), model.st_gid) != 0) {
        mode = (mode & ~mode_t(070)) | ((mode & 07) << 3);
        list.limitOwningGroupToOthers();
        group = made.st_gid;
    }
    // The file is this user's. Where that was another user's, they keep what they could do.
    bool onlyTheOwnersEntry = false;
    if (made.st_uid != model.st_uid) {
        onlyTheOwnersEntry = list.empty();
        if (!list.keepOwnersAccess(model.st_uid, groupsOfUser(model.st_uid), group, mode)) {
            recordFailure(ownerAccessRefused);
            return ownerAccessRefused;
        }
        onlyTheOwnersEntry = onlyTheOwnersEntry && !list.empty();
    }
    // The list before the permission bits: with a list, the group bits are its mask, which would
    // open the file to the whole group without the list's entries. Until the list stands the file
    // keeps the bits it was made with, for this user alone; a list it got from its folder's
    // default list goes first, so that no permission bits open its entries.
    if (int refused = list.giveTo(descriptor)) {
        if (refused == accessListRefused && onlyTheOwnersEntry)
            refused = ownerAccessRefused;
        recordFailure(refused);
        return refused;
    }
    // A file system without permissions refuses this; the file then stays as private as it was made.
    // An NFSv4 server sets the bits from its list itself.
    if (list.empty())
        ::fchmod(descriptor, mode);
    else if (const auto bits = list.mode())
        ::fchmod(descriptor, *bits);
    return 0;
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
        if (::linkat(folder, tempName.c_str(), folder, targetName.c_str(), 0) == 0)
            ::unlinkat(folder, tempName.c_str(), 0);
        else if (errno == EEXIST)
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
    int unopened = 0;
    previousLock = openTarget(O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, unopened);
    if (previousLock >= 0 && !lockFile(previousLock, F_RDLCK)) {
        ::close(previousLock);
        previousLock = -1;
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
