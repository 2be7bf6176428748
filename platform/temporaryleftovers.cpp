#include "platform/temporaryleftovers.h"

#include "platform/scopeddescriptor.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr std::string_view leftoverMarker = ".orvantmp-";
constexpr std::size_t machineRoom = 64;  // the system's limit for a host name (HOST_NAME_MAX)
// The marker, the machine, '-', a process id (at most 7 digits on Linux; room for 10), '-' and the
// random characters.
constexpr std::size_t suffixRoom = leftoverMarker.size() + machineRoom + 1 + 10 + 1 + temporaryNameRandomLength;
// A temporary file that has not changed for this long belongs to no save that still runs.
constexpr std::chrono::hours leftoverAge{24};

constexpr int askTheFileSystem = -1;
std::atomic<int> sharedAnswer{askTheFileSystem};

// Who made a temporary file: the machine (empty in the older form without it) and the process.
struct LeftoverMaker {
    std::string machine;
    pid_t process = 0;
};

// The maker in a temporary file's name, "<prefix><machine>-<process id>-XXXXXX" (or the older
// "<prefix><process id>-XXXXXX"), or none when the name is not of that form.
std::optional<LeftoverMaker> leftoverMaker(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() + temporaryNameRandomLength + 1 || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::size_t randomStart = name.size() - temporaryNameRandomLength;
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

bool isSameInode(const struct stat& one, const struct stat& other)
{
    return one.st_ino == other.st_ino && one.st_dev == other.st_dev;
}

// How a file system refuses locks: an NFS mount without its lock service (ENOLCK), or a kernel or
// server without the call.
bool isLockRefused(int error)
{
    return error == ENOLCK || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// How taking a leftover's lock here went.
enum class Taking { taken, held, notHere };

// Takes the lock of the temporary file `name` (`file` as it stood), opened without following a
// link, when no save holds any: a read lock, which is what a file opened to read takes, and then
// the question whether another lock of any kind is there (a save holds a read lock on a previous
// backup that it keeps under such a name). `taken` holds it until the file is removed. notHere:
// the file cannot be opened here (another user's private one), or the file system takes no locks.
Taking takeLeftover(int folder, const std::string& name, const struct stat& file, ScopedDescriptor& taken)
{
    ScopedDescriptor opened{::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (opened.fd < 0)
        return errno == EACCES || errno == EPERM ? Taking::notHere : Taking::held;
    struct stat locked {};
    if (::fstat(opened.fd, &locked) != 0 || !isSameInode(locked, file))
        return Taking::held;  // no longer what was asked about: left for the next save
    struct flock other {};
    other.l_type = F_WRLCK;
    other.l_whence = SEEK_SET;
    if (!lockWholeFile(opened.fd, F_RDLCK) || ::fcntl(opened.fd, F_OFD_GETLK, &other) != 0)
        return isLockRefused(errno) ? Taking::notHere : Taking::held;
    if (other.l_type != F_UNLCK)
        return Taking::held;
    taken.reset(opened.release());
    return Taking::taken;
}

bool runsHere(pid_t process)
{
    return ::kill(process, 0) == 0 || errno == EPERM;
}

bool isUnchangedFor(const struct stat& file, std::chrono::seconds age)
{
    const auto changed = std::chrono::system_clock::from_time_t(file.st_mtime);
    return std::chrono::system_clock::now() - changed > age;
}

// Whether the temporary file `file` may be a leftover, before its lock is tried (see the header).
// This process's own are judged by their lock alone: it knows which saves it runs.
bool mayBeLeftover(const LeftoverMaker& maker, const std::string& here, int folder, const struct stat& file)
{
    if (maker.machine.empty())
        return isUnchangedFor(file, leftoverAge);
    if (maker.machine == here)
        return maker.process == ::getpid() || !runsHere(maker.process);
    return !isSharedOrPerMount(folder) || isUnchangedFor(file, leftoverAge);
}

// Where its lock cannot be asked here, what the name and the time tell.
bool isLeftoverByName(const LeftoverMaker& maker, const std::string& here, const struct stat& file)
{
    if (maker.machine == here && maker.process != ::getpid())
        return !runsHere(maker.process);
    return isUnchangedFor(file, leftoverAge);
}

} // namespace

std::string temporaryNamePrefix(const std::string& name)
{
    std::size_t keep = std::min(name.size(), std::size_t(NAME_MAX) - suffixRoom);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + std::string(leftoverMarker);
}

std::string ownTemporaryNamePrefix(const std::string& name)
{
    return temporaryNamePrefix(name) + thisMachine() + "-" + std::to_string(::getpid()) + "-";
}

std::string machineInNames(std::string_view hostName)
{
    std::string machine;
    for (const char c : hostName.substr(0, machineRoom)) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
        machine += safe ? c : '_';
    }
    return machine.empty() ? "localhost" : machine;
}

std::string thisMachine()
{
    char name[256] = {};
    return machineInNames(::gethostname(name, sizeof name - 1) == 0 ? name : "");
}

bool lockWholeFile(int descriptor, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

bool isSharedOrPerMount(int folder)
{
    if (const int answer = sharedAnswer.load(); answer != askTheFileSystem)
        return answer != 0;
    struct statfs mount {};
    if (::fstatfs(folder, &mount) != 0)
        return true;
    switch (static_cast<unsigned long>(mount.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42ul:  // CIFS
    case 0xFE534D42ul:  // SMB2
    case V9FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case 0x6B414653ul:  // kAFS
    case CODA_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

void judgeSharedFileSystemsForTesting(std::optional<bool> answer)
{
    sharedAnswer = answer ? int(*answer) : askTheFileSystem;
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
    const std::string prefix = temporaryNamePrefix(name);
    const std::string here = thisMachine();
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string leftover = entry->d_name;
        const auto maker = leftoverMaker(leftover, prefix);
        struct stat file {};
        if (!maker || ::fstatat(folder, leftover.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode)
            || !mayBeLeftover(*maker, here, folder, file))
            continue;
        // Removed while its lock is held here, so that no save can take it up meanwhile.
        ScopedDescriptor taken;
        const Taking taking = takeLeftover(folder, leftover, file, taken);
        if ((taking == Taking::taken || (taking == Taking::notHere && isLeftoverByName(*maker, here, file)))
            && ::unlinkat(folder, leftover.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(entries);
    return removed;
}
