#include "platform/temporaryleftovers.h"

#include "platform/scopeddescriptor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view leftoverMarker = ".orvantmp-";
constexpr std::size_t machineRoom = 64;  // the system's limit for a host name (HOST_NAME_MAX)
constexpr std::size_t timeRoom = 12;     // seconds since 1970, for some thousands of years
// The marker, the machine, '-', a process id (at most 7 digits on Linux; room for 10), '-', the
// time, '.' and the random characters.
constexpr std::size_t suffixRoom =
    leftoverMarker.size() + machineRoom + 1 + 10 + 1 + timeRoom + 1 + temporaryNameRandomLength;
// A temporary file that has not changed for this long belongs to no save that still runs.
constexpr std::chrono::hours leftoverAge{24};

std::mutex machineIdFilesLock;
std::optional<std::vector<std::string>> machineIdFilesForTesting;
std::optional<std::string> knownMachine;   // read once: a machine keeps its id while it runs

// Who made a temporary file: the machine, the process and when. No machine in the earlier forms,
// whose host name tells nothing for sure.
struct LeftoverMaker {
    std::string machine;
    pid_t process = 0;
    std::time_t made = 0;
};

// A number of decimal digits, all of `text`; nullopt for anything else.
std::optional<long long> decimal(std::string_view text)
{
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || text.front() == '-')
        return std::nullopt;
    return number;
}

// Splits "<rest>-<number>" at its last dash: the number and what stands before it (empty where
// there is no dash).
std::optional<long long> lastNumber(std::string_view& text)
{
    const std::size_t dash = text.rfind('-');
    const auto number = decimal(dash == std::string_view::npos ? text : text.substr(dash + 1));
    text = dash == std::string_view::npos ? std::string_view() : text.substr(0, dash);
    return number;
}

// The maker in a temporary file's name, "<prefix><machine>-<process id>-<time>.XXXXXX" (or the
// earlier "<prefix><host name>-<process id>-XXXXXX" and "<prefix><process id>-XXXXXX"), or none
// when the name is not of that form.
std::optional<LeftoverMaker> leftoverMaker(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() + temporaryNameRandomLength + 1 || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::size_t randomStart = name.size() - temporaryNameRandomLength;
    const char before = name[randomStart - 1];
    if (before != '-' && before != '.')
        return std::nullopt;
    // Each number is what follows a dash; a machine's name may hold dashes itself.
    std::string_view maker(name.data() + prefix.size(), randomStart - 1 - prefix.size());
    const bool current = before == '.';
    const auto made = current ? lastNumber(maker) : std::optional<long long>(0);
    const bool hadDash = maker.find('-') != std::string_view::npos;
    const auto process = lastNumber(maker);
    if (!made || !process || *process <= 0 || *process > std::numeric_limits<pid_t>::max()
        || (hadDash && maker.empty()) || (current && maker.empty()))
        return std::nullopt;
    if (!current)
        return LeftoverMaker{{}, pid_t(*process), 0};
    return LeftoverMaker{std::string(maker), pid_t(*process), std::time_t(*made)};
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

// Whether neither the file nor, in the current form, its name has changed for a day. A name made
// more than a day ahead of this machine's clock tells nothing.
bool isDayOld(const LeftoverMaker& maker, const struct stat& file)
{
    const auto now = std::chrono::system_clock::now();
    const auto changed = std::chrono::system_clock::from_time_t(file.st_mtime);
    const auto named = std::chrono::system_clock::from_time_t(maker.made);
    return now - changed > leftoverAge && (maker.machine.empty() || now - named > leftoverAge || named - now > leftoverAge);
}

// Whether the temporary file `file` may be a leftover, before its lock is tried (see the header).
// This process's own are judged by their lock alone: it knows which saves it runs.
bool mayBeLeftover(const LeftoverMaker& maker, const std::string& here, const struct stat& file)
{
    if (!maker.machine.empty() && maker.machine == here)
        return maker.process == ::getpid() || !runsHere(maker.process);
    return isDayOld(maker, file);
}

// Where its lock cannot be asked here, what the name and the times tell.
bool isLeftoverByName(const LeftoverMaker& maker, const std::string& here, const struct stat& file)
{
    if (!maker.machine.empty() && maker.machine == here && maker.process != ::getpid())
        return !runsHere(maker.process);
    return isDayOld(maker, file);
}

} // namespace

std::string temporaryNamePrefix(const std::string& name)
{
    std::size_t keep = std::min(name.size(), std::size_t(NAME_MAX) - suffixRoom);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + std::string(leftoverMarker);
}

std::string temporaryNameStart(const std::string& name, std::string_view machine, pid_t process, std::time_t made)
{
    const long long seconds = std::clamp<long long>(made, 0, 999'999'999'999);
    return temporaryNamePrefix(name) + std::string(machine.substr(0, machineRoom)) + "-" + std::to_string(process) + "-"
        + std::to_string(seconds) + ".";
}

std::string ownTemporaryNamePrefix(const std::string& name)
{
    return temporaryNameStart(name, thisMachine(), ::getpid(), std::time(nullptr));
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

std::string machineIdFrom(std::string_view text)
{
    constexpr std::size_t digits = 32;
    if (text.size() > digits && text[digits] == '\n')
        text = text.substr(0, digits);
    if (text.size() != digits)
        return {};
    std::string id;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
        id += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return id;
}

std::string thisMachine()
{
    const std::lock_guard<std::mutex> held(machineIdFilesLock);
    if (knownMachine)
        return *knownMachine;
    const std::vector<std::string> files =
        machineIdFilesForTesting ? *machineIdFilesForTesting
                                 : std::vector<std::string>{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    for (const std::string& file : files) {
        ScopedDescriptor opened{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
        char text[64] = {};
        const ssize_t got = opened.fd >= 0 ? ::read(opened.fd, text, sizeof text) : -1;
        const std::string id = got > 0 ? machineIdFrom(std::string_view(text, std::size_t(got))) : std::string();
        if (!id.empty())
            return *(knownMachine = id);
    }
    char name[256] = {};
    return *(knownMachine = machineInNames(::gethostname(name, sizeof name - 1) == 0 ? name : ""));
}

void readMachineIdFromForTesting(std::optional<std::vector<std::string>> files)
{
    const std::lock_guard<std::mutex> held(machineIdFilesLock);
    machineIdFilesForTesting = std::move(files);
    knownMachine.reset();
}

bool lockWholeFile(int descriptor, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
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
            || !mayBeLeftover(*maker, here, file))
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
