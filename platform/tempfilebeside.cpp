#include "platform/tempfilebeside.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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

} // namespace

TempFileBeside::TempFileBeside(const std::filesystem::path& target)
{
    std::string pattern = target.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;
    struct stat old {};
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : modeForNewFile());
    ::close(fd);
    tempPath = name.data();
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
    const bool written = bool(out);
    out.close();
    return written && !out.fail() && syncPath(tempPath, O_RDONLY);
}

bool TempFileBeside::renameOver(const std::filesystem::path& target)
{
    if (tempPath.empty() || out.is_open())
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
