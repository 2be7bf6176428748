#include "platform/tempfilebeside.h"

#include <atomic>
#include <cerrno>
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

bool injectedFailure(TempFileBeside::Step step)
{
    return failingStep.load() == int(step);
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

void TempFileBeside::failStepForTesting(std::optional<Step> step)
{
    failingStep = step ? int(*step) : noFailure;
}

int TempFileBeside::removeLeftovers(const std::filesystem::path& target)
{
    const std::string prefix = target.filename().string() + std::string(leftoverMarker);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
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
    removeLeftovers(target);
    std::string pattern = target.string() + std::string(leftoverMarker) + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;
    struct stat old {};
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : modeForNewFile());
    ::close(fd);
    tempPath = name.data();
    setOpenHere(tempPath, true);
    out.open(tempPath, std::ios::binary | std::ios::trunc);
}

TempFileBeside::~TempFileBeside()
{
    if (out.is_open())
        out.close();
    if (!committed && !tempPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(tempPath, ignored);
    }
    if (!tempPath.empty())
        setOpenHere(tempPath, false);
}

bool TempFileBeside::writeAll(std::string_view data)
{
    if (!out.is_open())
        return false;
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
}

bool TempFileBeside::syncAndClose()
{
    if (!out.is_open())
        return false;
    out.flush();
    const bool written = bool(out) && !injectedFailure(Step::write);
    out.close();
    const bool closed = !out.fail() && !injectedFailure(Step::close);
    return written && closed && syncPath(tempPath, O_RDONLY) && !injectedFailure(Step::sync);
}

bool TempFileBeside::renameOver(const std::filesystem::path& target)
{
    if (tempPath.empty() || out.is_open() || injectedFailure(Step::rename))
        return false;
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return false;
    committed = true;
    // The rename is only durable once the folder's entry is on disk; a failure here no longer
    // threatens the old data, so it does not turn the save into a failure.
    auto folder = target.parent_path();
    syncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    return true;
}

bool replaceFile(const std::filesystem::path& path, std::string_view data)
{
    TempFileBeside temp(path);
    if (!temp.writeAll(data) || !temp.syncAndClose())
        return false;
    return temp.renameOver(path);
}
