#include "platform/tempfilebeside.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view leftoverMarker = ".orvantmp-";
constexpr int noFailure = -1;
std::atomic<int> failingStep{noFailure};
std::atomic<int> injectedError{EIO};

bool injectedFailure(TempFileBeside::Step step)
{
    return failingStep.load() == int(step);
}

// The kernel's own limit on links followed in one path.
constexpr int maximumLinks = 40;

// path with its symbolic links followed to the file they name, which need not exist; none on a loop.
std::optional<std::filesystem::path> followLinks(const std::filesystem::path& path)
{
    std::filesystem::path current = path;
    for (int followed = 0; followed <= maximumLinks; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error))
            return current;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error)
            return std::nullopt;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

bool syncPath(const std::filesystem::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The process id in a leftover's name ("<target><marker><pid>-XXXXXX"), or none.
std::optional<pid_t> leftoverOwner(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc() || end == first || end == last || *end != '-' || pid <= 0)
        return std::nullopt;
    return pid_t(pid);
}

bool processHasEnded(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The temporary files this process has open now. A file with our own process id that is not among
// them was left by an earlier run that had the same id (process ids repeat, in containers often).
std::mutex openFilesLock;
std::set<std::filesystem::path> openFiles;

bool isOpenHere(const std::filesystem::path& path)
{
    std::scoped_lock lock(openFilesLock);
    return openFiles.count(path) > 0;
}

void setOpenHere(const std::filesystem::path& path, bool open)
{
    std::scoped_lock lock(openFilesLock);
    if (open)
        openFiles.insert(path);
    else
        openFiles.erase(path);
}

} // namespace

void TempFileBeside::failStepForTesting(std::optional<Step> step, int error)
{
    injectedError = error;
    failingStep = step ? int(*step) : noFailure;
}

int TempFileBeside::removeLeftovers(const std::filesystem::path& target)
{
    const auto file = followLinks(target);
    if (!file)
        return 0;
    const std::string prefix = file->filename().string() + std::string(leftoverMarker);
    const std::filesystem::path folder = file->has_parent_path() ? file->parent_path() : ".";
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto owner = leftoverOwner(entry->path().filename().string(), prefix);
        if (!owner)
            continue;
        // A live process may be writing it (another copy of the program saving the same file).
        const bool mine = *owner == ::getpid();
        if ((mine && isOpenHere(entry->path())) || (!mine && !processHasEnded(*owner)))
            continue;
        std::error_code typeError;
        if (entry->is_regular_file(typeError) && std::filesystem::remove(entry->path(), typeError))
            ++removed;
    }
    return removed;
}

TempFileBeside::TempFileBeside(const std::filesystem::path& target)
{
    const auto followed = followLinks(target);
    if (!followed) {
        recordFailure(ELOOP);
        return;
    }
    finalTarget = *followed;
    removeLeftovers(finalTarget);
    if (injectedFailure(Step::create)) {
        recordFailure(injectedError);
        return;
    }
    std::string pattern = finalTarget.string() + std::string(leftoverMarker) + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        recordFailure(errno);
        return;
    }
    struct stat old {};
    ::fchmod(descriptor, ::stat(finalTarget.c_str(), &old) == 0 ? (old.st_mode & 07777) : modeForNewFile());
    tempPath = name.data();
    setOpenHere(tempPath, true);
    buffer.attach(descriptor);
}

TempFileBeside::~TempFileBeside()
{
    if (descriptor >= 0)
        ::close(descriptor);
    if (!committed && !tempPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(tempPath, ignored);
    }
    if (!tempPath.empty())
        setOpenHere(tempPath, false);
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
    if (::fsync(descriptor) != 0)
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
    if (!closed)
        return false;
    if (injectedFailure(Step::rename)) {
        recordFailure(injectedError);
        return false;
    }
    if (::rename(tempPath.c_str(), finalTarget.c_str()) != 0) {
        recordFailure(errno);
        return false;
    }
    committed = true;
    // The rename is only durable once the folder's entry is on disk; a failure here no longer
    // threatens the old data, so it does not turn the save into a failure.
    auto folder = finalTarget.parent_path();
    syncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    return true;
}

bool replaceFile(const std::filesystem::path& path, std::string_view data)
{
    TempFileBeside temp(path);
    if (!temp.writeAll(data) || !temp.syncAndClose())
        return false;
    return temp.renameOver();
}

bool isReadOnlyFile(const std::filesystem::path& path)
{
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return false;
    // access() asks the mode bits (and any access list) for this user; the superuser passes it
    // whatever they say, which is why a file without any write bit counts as read-only first.
    return (file.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES);
}
