#include "platform/walkedname.h"

#include "platform/fusemount.h"
#include "platform/scopeddescriptor.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int maximumLinks = 40;  // the kernel's own limit for one name
constexpr int maximumKindChanges = 3;  // a part whose kind changes more often than this is given up

// A folder that users other than its owner may write into: a write bit for its group or for
// everyone, with the sticky bit or without (a family's 0770, 2770 or 1770 folder, /tmp). An access
// list that lets a named user or group write shows here too: the group bits then hold its mask,
// which bounds every such entry.
bool othersMayWriteInto(const struct stat& folder)
{
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The kernel's rule for links in sticky world-writable folders (fs.protected_symlinks), held for
// every folder that others may write into: a link there is followed only when it belongs to the
// one following it or to the folder's owner. Elsewhere nobody but the folder's owner (and the
// superuser) can place a link, and every link is followed.
bool isPlantedByAnotherUser(int folder, const struct stat& link)
{
    struct stat place {};
    if (::fstat(folder, &place) != 0)
        return true;
    return othersMayWriteInto(place) && link.st_uid != ::geteuid() && link.st_uid != place.st_uid;
}

// The parts of a name between its slashes. A name that ends in a slash names a folder: its last
// part is ".".
std::vector<std::string> partsOf(std::string_view name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        if (end > start)
            parts.emplace_back(name.substr(start, end - start));
        start = end + 1;
    }
    if (!parts.empty() && name.back() == '/')
        parts.emplace_back(".");
    return parts;
}

// Opens one part of a name as it stands, a link as a link. A part with more to come is opened as a
// folder first, since only such an open makes the kernel mount an automount point there (an
// expired family share); opened as a path alone, it would read as an empty folder. What is no
// folder (a link to follow, or a file: ENOTDIR) is opened again as it is.
int openPart(int folder, const std::string& part, bool last)
{
    if (!last) {
        const int opened = ::openat(folder, part.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
        if (opened >= 0 || errno != ENOTDIR)
            return opened;
    }
    return ::openat(folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// Opens one part (openPart()) and asks what it is. A FUSE mount gives up a file whose kind changed
// since the system last asked (a link swapped in for a file), and answers EIO for it; the part,
// opened once more, then shows what stands there now, to be judged as any other.
int openAndAsk(int folder, const std::string& part, bool last, ScopedDescriptor& found, struct stat& kind)
{
    int error = 0;
    for (int attempt = 0; attempt < maximumKindChanges; ++attempt) {
        found.reset(openPart(folder, part, last));
        error = found.fd < 0 ? errno : ::fstat(found.fd, &kind) == 0 ? 0 : errno;
        if (error != EIO)
            return error;
    }
    return error;
}

// The text of the link open as `link` (O_PATH | O_NOFOLLOW), or an errno.
int readLink(int link, std::string& text)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlinkat(link, "", buffer, sizeof buffer);
    if (length < 0)
        return errno;
    if (std::size_t(length) == sizeof buffer)
        return ENAMETOOLONG;
    text.assign(buffer, std::size_t(length));
    return text.empty() ? ENOENT : 0;
}

std::mutex openerLock;
std::function<int(int, const char*, int)> testOpener;

int openEntry(int folder, const std::string& entry, int flags)
{
    std::function<int(int, const char*, int)> opener;
    {
        std::scoped_lock lock(openerLock);
        opener = testOpener;
    }
    return opener ? opener(folder, entry.c_str(), flags) : ::openat(folder, entry.c_str(), flags);
}

// What `entry` of `folder` (flags as for statx(2)) is now. Asked of the file system itself, past
// what the system has cached: a FUSE mount's server then tells what it opened, or what is at the
// name now.
int askFileSystem(int folder, const char* entry, int flags, struct stat& file)
{
    struct statx found {};
    if (::statx(folder, entry, flags | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &found) != 0)
        return errno == ENOSYS ? (::fstatat(folder, entry, &file, flags) == 0 ? 0 : errno) : errno;
    file = {};
    file.st_mode = found.stx_mode;
    file.st_uid = found.stx_uid;
    file.st_size = off_t(found.stx_size);
    file.st_mtim = {time_t(found.stx_mtime.tv_sec), long(found.stx_mtime.tv_nsec)};
    file.st_dev = ::makedev(found.stx_dev_major, found.stx_dev_minor);
    file.st_ino = ino_t(found.stx_ino);
    return 0;
}

// What an open descriptor's file is now.
int identityOf(int opened, struct stat& file)
{
    return askFileSystem(opened, "", AT_EMPTY_PATH, file);
}

// What stands at `entry` now, never following a link there. A FUSE mount that gives up the file it
// had cached there as another kind (EIO: a link swapped in) is asked once more.
int judgeAgain(int folder, const std::string& entry, struct stat& again)
{
    int error = EIO;
    for (int attempt = 0; attempt < maximumKindChanges && error == EIO; ++attempt)
        error = askFileSystem(folder, entry.c_str(), AT_SYMLINK_NOFOLLOW, again);
    return error;
}

// A FUSE mount may make up the numbers of its files (sshfs does, as its protocol has none), so
// that they tell nothing there.
bool keepsFileNumbers(int opened)
{
    return !isOnFuseMount(opened);
}

bool isAsJudged(int onMount, const struct stat& file, const struct stat& judged)
{
    if ((file.st_mode & S_IFMT) != (judged.st_mode & S_IFMT) || file.st_uid != judged.st_uid
        || file.st_size != judged.st_size || file.st_mtim.tv_sec != judged.st_mtim.tv_sec
        || file.st_mtim.tv_nsec != judged.st_mtim.tv_nsec || file.st_dev != judged.st_dev)
        return false;
    return file.st_ino == judged.st_ino || !keepsFileNumbers(onMount);
}

} // namespace

WalkedName::WalkedName(const std::filesystem::path& name, LinkRule links)
{
    failure = walk(name.string(), links);
    if (failure != 0 && folderDescriptor >= 0) {
        ::close(folderDescriptor);
        folderDescriptor = -1;
    }
}

WalkedName::~WalkedName()
{
    if (folderDescriptor >= 0)
        ::close(folderDescriptor);
}

int WalkedName::releaseFolder()
{
    const int released = folderDescriptor;
    folderDescriptor = -1;
    return released;
}

std::filesystem::path WalkedName::folderPath() const
{
    char resolved[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(folderDescriptor);
    const ssize_t length = ::readlink(self.c_str(), resolved, sizeof resolved);
    if (length <= 0 || std::size_t(length) == sizeof resolved)
        return {};
    return std::string(resolved, std::size_t(length));
}

bool WalkedName::enter(int folder)
{
    if (folder < 0)
        return false;
    ::close(folderDescriptor);
    folderDescriptor = folder;
    return true;
}

int WalkedName::walk(const std::string& name, LinkRule links)
{
    if (name.empty())
        return ENOENT;
    folderDescriptor = ::open(name.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return errno;
    const std::vector<std::string> parts = partsOf(name);
    std::deque<std::string> pending(parts.begin(), parts.end());
    int linksFollowed = 0;
    int kindChanges = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        if (part == "." || part == "..") {
            if (last)
                return EISDIR;  // names a folder, never a file
            if (part == ".." && !enter(::openat(folderDescriptor, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)))
                return errno;
            continue;
        }
        ScopedDescriptor found;
        struct stat kind {};
        if (const int unopened = openAndAsk(folderDescriptor, part, last, found, kind)) {
            if (last && unopened == ENOENT) {
                entryName = part;  // a file that is not there yet
                return 0;
            }
            return unopened;
        }
        if (S_ISLNK(kind.st_mode) && !(last && links == LinkRule::replace)) {
            if (isPlantedByAnotherUser(folderDescriptor, kind))
                return EACCES;
            if (++linksFollowed > maximumLinks)
                return ELOOP;
            std::string text;
            if (const int unreadable = readLink(found.fd, text)) {
                // No longer a link (a FUSE mount asked its server by name): the part once more.
                if (unreadable == EINVAL && ++kindChanges <= maximumKindChanges) {
                    --linksFollowed;
                    pending.push_front(part);
                    continue;
                }
                return unreadable;
            }
            const std::vector<std::string> linked = partsOf(text);
            pending.insert(pending.begin(), linked.begin(), linked.end());
            if (text.front() == '/' && !enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)))
                return errno;
            continue;
        }
        if (last) {
            entryName = part;
            judgedEntry = kind;
            return 0;
        }
        if (!S_ISDIR(kind.st_mode))
            return ENOTDIR;
        enter(found.release());
    }
    return EISDIR;  // "/", or a link to it
}

int openJudgedEntry(int folder, const std::string& entry, int flags, const struct stat& judgedFirst, int& error,
                    struct stat* identity)
{
    struct stat judged = judgedFirst;
    for (int judging = 0; judging < 2; ++judging) {
        ScopedDescriptor file{openEntry(folder, entry, flags | O_NOFOLLOW)};
        struct stat opened {};
        int unreadable = EIO;  // a FUSE mount gave up the file the name held when it was judged
        if (file.fd < 0 && errno != EIO) {
            // A link where a file was judged, put there after the judging: refused by the open, or
            // followed by a server that opens the name itself (sshfs) to where nothing is.
            const int unopened = errno;
            struct stat now {};
            const bool linked = unopened == ELOOP
                || (unopened == ENOENT && judgeAgain(folder, entry, now) == 0 && S_ISLNK(now.st_mode));
            error = linked && !S_ISLNK(judged.st_mode) ? EACCES : unopened;
            return -1;
        }
        if (file.fd >= 0)
            unreadable = identityOf(file.fd, opened);
        if (unreadable == 0 && isAsJudged(file.fd, opened, judged)) {
            if (identity)
                *identity = opened;
            return file.release();
        }
        // Judged once more: where the entry now is another file than a mount's cache showed (a
        // file another user's save put there), it is opened again. A link now there, or an entry
        // that is as it was judged and yet opened as another file, is refused. A FUSE mount whose
        // server opened a link swapped in for the file answers EIO for what was opened (the kernel
        // gives up a file whose kind has changed), and its name then shows that link.
        struct stat again {};
        const bool found = judgeAgain(folder, entry, again) == 0;
        if (unreadable != 0 && found && isAsJudged(folder, again, judged)) {
            error = unreadable;
            return -1;
        }
        if (!found || S_ISLNK(again.st_mode) || isAsJudged(folder, again, judged))
            break;
        judged = again;
    }
    error = EACCES;
    return -1;
}

void openEntriesForTesting(std::function<int(int folder, const char* entry, int flags)> opener)
{
    std::scoped_lock lock(openerLock);
    testOpener = std::move(opener);
}

int openEntryToRead(int folder, const std::string& entry, const struct stat& judged, int& error)
{
    const auto refusal = [](mode_t mode) { return S_ISDIR(mode) ? EISDIR : S_ISREG(mode) ? 0 : ESPIPE; };
    if ((error = refusal(judged.st_mode)) != 0)
        return -1;
    // Not blocking: a named pipe that took the file's place must be refused, not waited on.
    // What was opened may be what the name was judged again to hold.
    struct stat opened {};
    ScopedDescriptor file{
        openJudgedEntry(folder, entry, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, judged, error, &opened)};
    if (file.fd < 0 || (error = refusal(opened.st_mode)) != 0)
        return -1;
    if (::fcntl(file.fd, F_SETFL, O_RDONLY) != 0) {
        error = errno;
        return -1;
    }
    return file.release();
}

std::optional<FilePlace> placeOf(int folder, const std::string& entry)
{
    struct stat place {};
    if (::fstat(folder, &place) != 0)
        return std::nullopt;
    return FilePlace{place.st_dev, place.st_ino, entry};
}

int openToRead(const std::filesystem::path& name, int& error, std::optional<FilePlace>* reached)
{
    WalkedName walked(name, LinkRule::follow);
    if ((error = walked.error()) != 0)
        return -1;
    if (!walked.judged()) {
        error = ENOENT;
        return -1;
    }
    if (reached)
        *reached = placeOf(walked.folder(), walked.entry());
    return openEntryToRead(walked.folder(), walked.entry(), *walked.judged(), error);
}
