#include "tests/support/testsupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/mount.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <cerrno>
#include <stdexcept>
#include <vector>

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvan-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot make a temporary folder");
    folder = name.data();
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::filesystem::path fixturePath(const std::string& name)
{
    const char* data = std::getenv("ORVAN_TEST_DATA");
    return std::filesystem::path(data ? data : ".") / name;
}

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeWholeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::filesystem::path sourceFolder()
{
    return ORVAN_SOURCE_FOLDER;
}

std::optional<uid_t> nobodyId()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? std::optional<uid_t>(entry->pw_uid) : std::nullopt;
}

bool runAsNobody(const std::function<bool()>& work)
{
    const passwd* entry = ::getpwnam("nobody");
    if (!entry || ::geteuid() != 0)
        return false;
    const uid_t uid = entry->pw_uid;
    const gid_t gid = entry->pw_gid;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The raw calls change only this thread, the only one a forked child has.
        const bool becameNobody = ::syscall(SYS_setresgid, gid, gid, gid) == 0
            && ::syscall(SYS_setresuid, uid, uid, uid) == 0;
        ::_exit(becameNobody && work() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SmallFileSystem::SmallFileSystem(const std::filesystem::path& mountPoint, std::size_t bytes) : mountPoint(mountPoint)
{
    std::error_code ignored;
    std::filesystem::create_directories(mountPoint, ignored);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted = ::mount("orvan-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // Detached, so that a descriptor a failed test left open cannot keep it mounted.
    if (mounted)
        ::umount2(mountPoint.c_str(), MNT_DETACH);
}

void fillFileSystem(const std::filesystem::path& folder)
{
    const int file = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (file >= 0 && ::write(file, block.data(), block.size()) > 0) {
    }
    if (file >= 0)
        ::close(file);
}
