#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/magic.h>
#include <linux/posix_acl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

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

std::ptrdiff_t entriesIn(const std::filesystem::path& folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), {});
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

namespace {

// Whether the ids `first` to `first + count - 1` are mapped into this process's user namespace by
// the map `file` (/proc/self/uid_map or gid_map: lines of a first id inside, outside, and a count).
// A rootless container maps a few ids only; one that is not mapped cannot be become or given. A
// map that cannot be read (no /proc) says nothing: the ids count as mapped, as in the first namespace.
bool idsAreMapped(const char* file, std::uint64_t first, std::uint64_t count)
{
    std::ifstream map(file);
    if (!map)
        return true;
    std::uint64_t inside = 0, outside = 0, length = 0;
    while (map >> inside >> outside >> length)
        if (first >= inside && first + count <= inside + length)
            return true;
    return false;
}

bool usersAndGroupsAreMapped(std::uint64_t first, std::uint64_t count, gid_t group)
{
    const bool mapped = idsAreMapped("/proc/self/uid_map", first, count)
        && idsAreMapped("/proc/self/gid_map", first, count) && idsAreMapped("/proc/self/gid_map", group, 1);
    static bool told = false;
    if (!mapped && !told) {
        told = true;
        std::fprintf(stderr, "the test users' numbers (%llu to %llu) are not mapped in this user namespace "
                             "(/proc/self/uid_map): the tests that act as them skip\n",
                     static_cast<unsigned long long>(first), static_cast<unsigned long long>(first + count - 1));
    }
    return mapped;
}

} // namespace

std::optional<uid_t> nobodyId()
{
    const passwd* entry = ::getpwnam("nobody");
    if (!entry || !usersAndGroupsAreMapped(entry->pw_uid, 1, entry->pw_gid))
        return std::nullopt;
    return entry->pw_uid;
}

namespace {

// Runs `child` in a forked child process and answers whether it exited with 0.
bool runForked(const std::function<int()>& child)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t forked = ::fork();
    if (forked < 0)
        return false;
    if (forked == 0) {
        const int status = child();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(forked, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The raw calls change only this thread, the only one a forked child has.
bool become(const TestUser& user)
{
    return ::syscall(SYS_setgroups, user.groups.size(), user.groups.data()) == 0
        && ::syscall(SYS_setresgid, user.gid, user.gid, user.gid) == 0
        && ::syscall(SYS_setresuid, user.uid, user.uid, user.uid) == 0;
}

// Numbers for the test users and groups that no account or group of this machine has: the tests
// make nothing on the machine and leave nothing behind. The block of four is the family's group
// (first) and the users' own groups and ids.
std::optional<std::uint32_t> unusedIdBlock()
{
    static const std::optional<std::uint32_t> block = [] () -> std::optional<std::uint32_t> {
        for (std::uint32_t first = 3'700'000; first < 3'800'000; first += 100) {
            bool unused = true;
            for (std::uint32_t id = first; id < first + 4; ++id)
                unused = unused && !::getpwuid(id) && !::getgrgid(id);
            if (unused)
                return first;
        }
        return std::nullopt;
    }();
    return block;
}

// Only the superuser can become another user; any other run skips the tests that need one.
std::optional<TestUser> numberedUser(std::uint32_t offset, bool inFamily)
{
    const auto block = unusedIdBlock();
    if (::geteuid() != 0 || !block || !usersAndGroupsAreMapped(*block, 4, *block))
        return std::nullopt;
    const std::uint32_t id = *block + offset;
    TestUser user{std::to_string(id), id, id, {}};
    if (inFamily)
        user.groups.push_back(*block);
    return user;
}

} // namespace

std::optional<TestUser> familyMember(int which)
{
    return numberedUser(std::uint32_t(1 + which), true);
}

std::optional<TestUser> outsider()
{
    return numberedUser(3, false);
}

std::optional<gid_t> familyGroup()
{
    const auto block = unusedIdBlock();
    if (::geteuid() != 0 || !block || !usersAndGroupsAreMapped(*block, 4, *block))
        return std::nullopt;
    return block;
}

bool runAs(const TestUser& user, const std::function<bool()>& work)
{
    if (::geteuid() != 0)
        return false;
    return runForked([&] { return become(user) && work() ? 0 : 1; });
}

bool runAsNobody(const std::function<bool()>& work)
{
    const passwd* entry = ::getpwnam("nobody");
    if (!entry)
        return false;
    return runAs(TestUser{"nobody", entry->pw_uid, entry->pw_gid, {}}, work);
}

bool runInChildProcess(const std::function<void()>& steps, const TestUser* user)
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    return runForked([&] {
        if (user && !become(*user)) {
            ADD_FAILURE() << "the child could not become the user " << user->name;
            return 1;
        }
        try {
            steps();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the child's steps threw: " << error.what();
        }
        for (int part = before; part < result->total_part_count(); ++part)
            if (result->GetTestPartResult(part).failed())
                return 1;
        return 0;
    });
}

bool askInChildProcess(const std::function<bool()>& question)
{
    return runForked([&] { return question() ? 0 : 1; });
}

bool refuseRenameFlags(RefusedCalls also)
{
#if defined(__x86_64__)
    constexpr std::uint32_t architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t architecture = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    constexpr std::uint32_t refuseWithEinval = SECCOMP_RET_ERRNO | EINVAL;
    constexpr std::uint32_t refuseWithEperm = SECCOMP_RET_ERRNO | EPERM;
    const auto load = [](std::uint32_t offset) { return sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); };
    const auto answer = [](std::uint32_t value) { return sock_filter BPF_STMT(BPF_RET | BPF_K, value); };
    // Compares the loaded word with `value`: on to the next instruction when equal, else `skip` more.
    const auto ifEqual = [](std::uint32_t value, std::uint8_t skip) {
        return sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip);
    };
    std::vector<sock_filter> program = {
        load(offsetof(seccomp_data, arch)),
        ifEqual(architecture, 1),
        sock_filter BPF_JUMP(BPF_JMP | BPF_JA, 1, 0, 0),
        answer(SECCOMP_RET_ALLOW),  // another architecture's calls have other numbers
        load(offsetof(seccomp_data, nr)),
    };
    const auto refuse = [&](long call, std::uint32_t refusal) {
        program.push_back(ifEqual(std::uint32_t(call), 1));
        program.push_back(answer(refusal));
    };
    if (also.links) {
#ifdef SYS_link
        refuse(SYS_link, refuseWithEperm);
#endif
        refuse(SYS_linkat, refuseWithEperm);
    }
    if (also.sync) {
        refuse(SYS_fsync, refuseWithEinval);
        refuse(SYS_fdatasync, refuseWithEinval);
    }
    if (also.accessLists)
        for (const long call : {SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr, SYS_removexattr, SYS_lremovexattr,
                                SYS_fremovexattr})
            refuse(call, SECCOMP_RET_ERRNO | std::uint32_t(also.accessListError));
    if (also.modes || also.modesIgnored) {
        // Ignored: an errno of 0 answers success for a call that is never made.
        const std::uint32_t outcome = also.modes ? refuseWithEperm : SECCOMP_RET_ERRNO;
#ifdef SYS_chmod
        refuse(SYS_chmod, outcome);
#endif
        refuse(SYS_fchmod, outcome);
        refuse(SYS_fchmodat, outcome);
    }
    if (also.locks) {
        // fcntl with F_OFD_GETLK, F_OFD_SETLK or F_OFD_SETLKW, its second argument.
        program.push_back(ifEqual(std::uint32_t(SYS_fcntl), 5));
        program.push_back(load(offsetof(seccomp_data, args[1])));
        program.push_back(sock_filter BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, F_OFD_GETLK, 0, 2));
        program.push_back(sock_filter BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, F_OFD_SETLKW, 1, 0));
        program.push_back(answer(SECCOMP_RET_ERRNO | ENOLCK));
        program.push_back(answer(SECCOMP_RET_ALLOW));
    }
    // renameat2 with flags, its fifth argument (the low word on this little-endian machine).
    program.push_back(ifEqual(std::uint32_t(SYS_renameat2), 3));
    program.push_back(load(offsetof(seccomp_data, args[4])));
    program.push_back(sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0));
    program.push_back(answer(refuseWithEinval));
    program.push_back(answer(SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

namespace {

const char* accessListAttribute(bool folderDefault)
{
    return folderDefault ? "system.posix_acl_default" : "system.posix_acl_access";
}

} // namespace

std::string accessListGranting(mode_t mode, uid_t user, int permissions)
{
    std::string value{2, 0, 0, 0};  // the version, little-endian
    const auto add = [&value](std::uint32_t tag, int allowed, std::uint32_t id) {
        for (const std::uint32_t part : {tag & 0xff, tag >> 8, std::uint32_t(allowed), 0u, id & 0xff, (id >> 8) & 0xff,
                                         (id >> 16) & 0xff, id >> 24})
            value += char(part);
    };
    constexpr std::uint32_t noId = 0xffffffff;
    add(ACL_USER_OBJ, int(mode >> 6 & 7), noId);
    add(ACL_USER, permissions, user);
    add(ACL_GROUP_OBJ, int(mode >> 3 & 7), noId);
    add(ACL_MASK, int(mode >> 3 & 7) | permissions, noId);
    add(ACL_OTHER, int(mode & 7), noId);
    return value;
}

std::string accessListOf(const std::filesystem::path& file, bool folderDefault)
{
    std::string value(1024, '\0');
    const ssize_t size = ::getxattr(file.c_str(), accessListAttribute(folderDefault), value.data(), value.size());
    value.resize(size > 0 ? std::size_t(size) : 0);
    return value;
}

bool setAccessList(const std::filesystem::path& file, const std::string& value, bool folderDefault)
{
    return ::setxattr(file.c_str(), accessListAttribute(folderDefault), value.data(), value.size(), 0) == 0;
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

BindfsMount::BindfsMount(const std::filesystem::path& under, const std::filesystem::path& mountPoint)
    : mountPoint(mountPoint)
{
    std::error_code ignored;
    std::filesystem::create_directories(mountPoint, ignored);
    const char* const arguments[] = {"bindfs", "-o", "attr_timeout=0,entry_timeout=0,negative_timeout=0",
                                     under.c_str(), mountPoint.c_str(), nullptr};
    // bindfs goes to the background once the mount stands; the process started ends then.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const bool started = ::posix_spawnp(&child, arguments[0], &quiet, nullptr, const_cast<char* const*>(arguments),
                                        environ) == 0;
    ::posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    struct statfs mount {};
    mounted = started && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0
        && ::statfs(mountPoint.c_str(), &mount) == 0 && mount.f_type == FUSE_SUPER_MAGIC;
}

BindfsMount::~BindfsMount()
{
    // Detached, so that a descriptor a failed test left open cannot keep it mounted; bindfs then ends.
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
