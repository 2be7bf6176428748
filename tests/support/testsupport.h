#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};

// The fixture folder of the test program (tests/<folder>/data).
std::filesystem::path fixturePath(const std::string& name);

std::string readWholeFile(const std::filesystem::path& path);
// How many entries a folder holds (files, links, folders), to see that nothing was left beside them.
std::ptrdiff_t entriesIn(const std::filesystem::path& folder);
void writeWholeFile(const std::filesystem::path& path, const std::string& bytes);

// The source tree's top folder, for tests that read the program's own resources.
std::filesystem::path sourceFolder();

// The user id of nobody, when this system has that user and this process's user namespace maps
// its numbers.
std::optional<uid_t> nobodyId();

// A user account that a test's child process can become.
struct TestUser {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;              // its own group
    std::vector<gid_t> groups;  // the groups it is a member of besides
};

// Two ordinary users of a family (which 0 and 1), each with a group of its own and both members of
// the family's group (familyGroup()), and a third user in none of the family's groups (outsider()).
// They are numbers that no account or group of this machine has, so that nothing is made on the
// machine for them; their name is the number, as the program shows a user without an account.
// nullopt unless the tests run as the superuser, the only user that can become them, in a user
// namespace that maps their numbers (a rootless container's may not).
std::optional<TestUser> familyMember(int which);
std::optional<TestUser> outsider();
std::optional<gid_t> familyGroup();

// Runs `work` in a child process as `user`. False when the child could not become that user (only
// the superuser can) or `work` answered false. The child touches nothing but the file system: safe
// to call from a program with threads.
bool runAs(const TestUser& user, const std::function<bool()>& work);

// The same as the user nobody, for files that another user must own (a link planted in a shared
// folder).
bool runAsNobody(const std::function<bool()>& work);

// Runs the steps of a test in a child process, as `user` when one is given, so that what the steps
// change for their process (the user, a filter of system calls) ends with them. The steps' failed
// expectations are reported as usual and make this answer false, as does a child that could not
// become the user. The child has only the calling thread: the steps make any worker thread they
// need anew, and the child ends without running the destructors of the objects it was given.
bool runInChildProcess(const std::function<void()>& steps, const TestUser* user = nullptr);

// Answers in a child process what `question` answers there, for what the test process must not do
// to itself (enter a mount or host name namespace of its own); false also when the child could not
// run it.
bool askInChildProcess(const std::function<bool()>& question);

// System calls that some file systems refuse, made to fail in the calling process from now on (a
// child of runInChildProcess()): rename with any flag fails with EINVAL as the NFS and 9p clients
// and many FUSE file systems answer it; with `links`, a hard link fails with EPERM, as on file
// systems that have none; with `sync`, syncing a file fails with EINVAL, as on file systems that
// cannot; with `accessLists`, setting or removing an extended attribute (an access list) fails
// with `accessListError`: EOPNOTSUPP, as on file systems that keep none, or EACCES, as on a mount
// that shows attributes but refuses to change them (bindfs --xattr-ro); with `locks`, a lock of an
// open file description fails with ENOLCK, as on an NFS mount without its lock service; with
// `modes`, changing permission bits fails with EPERM, as on a mount that refuses it (bindfs
// --chmod-deny); with `modesIgnored`, it succeeds and changes nothing, as on a mount that ignores
// it (bindfs --chmod-ignore). False when the system does not filter system calls.
struct RefusedCalls {
    bool links = false;
    bool sync = false;
    bool accessLists = false;
    int accessListError = EOPNOTSUPP;
    bool locks = false;
    bool modes = false;
    bool modesIgnored = false;
};
bool refuseRenameFlags(RefusedCalls also = {});

// The value of the extended attribute "system.posix_acl_access" that `setfacl -m u:USER:PERMISSIONS`
// gives a file of `mode` (its permission bits): the entries of the owner, the owning group and
// everyone from the mode, the user's entry, and the mask of what the group class may do.
std::string accessListGranting(mode_t mode, uid_t user, int permissions);
// The access list (default: false) or the default access list of a folder (true) that a file or
// folder has, as that attribute holds it; empty when it has none.
std::string accessListOf(const std::filesystem::path& file, bool folderDefault = false);
bool setAccessList(const std::filesystem::path& file, const std::string& value, bool folderDefault = false);

// A file system of `bytes` bytes in memory (tmpfs), mounted on the folder `mountPoint` while this
// lives, for tests of a disk that fills. Only the superuser can mount: isMounted() tells.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& mountPoint, std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted; }

private:
    std::filesystem::path mountPoint;
    bool mounted = false;
};

// The folder `under` shown at the folder `mountPoint` through bindfs while this lives: a FUSE mount,
// which asks for an open file by its name as sshfs does, open to every user. It keeps nothing it
// learnt of a name, so that each question reaches the disk beneath, as sshfs's do once its cache
// expired. isMounted() tells whether it could be mounted (bindfs installed, FUSE usable).
class BindfsMount {
public:
    BindfsMount(const std::filesystem::path& under, const std::filesystem::path& mountPoint);
    ~BindfsMount();
    BindfsMount(const BindfsMount&) = delete;
    BindfsMount& operator=(const BindfsMount&) = delete;

    bool isMounted() const { return mounted; }

private:
    std::filesystem::path mountPoint;
    bool mounted = false;
};

// Writes the file `filler` into folder until its file system has no room left.
void fillFileSystem(const std::filesystem::path& folder);
