#include "platform/tempfilebeside.h"
#include "platform/temporaryleftovers.h"

#include "platform/dosservices.h"
#include "tests/support/testsupport.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Step = TempFileBeside::Step;

// The id of a process that has ended (a child that exited at once and was reaped).
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

constexpr std::time_t dayAndMore = 2 * 24 * 60 * 60;

// This machine's id, for the test's while it lives: the id in a file of its own, read in place of
// /etc/machine-id, so that the tests tell this machine by its id on any machine.
struct MachineId {
    static constexpr const char* id = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    MachineId()
    {
        std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));  // read by every user
        writeWholeFile(folder / "machine-id", std::string(id) + "\n");
        readMachineIdFromForTesting(std::vector<std::string>{(folder / "machine-id").string()});
    }
    ~MachineId() { readMachineIdFromForTesting(std::nullopt); }
    TemporaryFolder folder;
};

// A temporary name beside "family.orf" (or `file`) of the current form, that `process` of
// `machine` made `ago` seconds ago, ending in `random`.
std::string leftoverName(const std::string& machine, pid_t process, std::time_t ago, const std::string& random,
                         const std::string& file = "family.orf")
{
    return temporaryNameStart(file, machine, process, ::time(nullptr) - ago) + random;
}

struct FailingStep {
    explicit FailingStep(Step step, int error = EIO) { TempFileBeside::failStepForTesting(step, error); }
    ~FailingStep() { TempFileBeside::failStepForTesting(std::nullopt); }
};

} // namespace

// Whichever step fails (a full disk, a failing device), the old file is whole, nothing is left, and
// the reason is kept for the message.
TEST(TempFileBeside, AFailingStepKeepsTheOldFileAndLeavesNoTemporaryFileAndSaysWhy)
{
    TemporaryFolder folder;
    const auto data = folder / "family.orf";
    const auto backup = folder / "family.BAK";
    for (const Step step : {Step::create, Step::write, Step::close, Step::sync, Step::rename}) {
        SCOPED_TRACE(int(step));
        writeWholeFile(data, "old data");
        writeWholeFile(backup, "last good backup");
        {
            FailingStep failing(step, ENOSPC);
            EXPECT_EQ(replaceFile(data, "new data", LinkRule::follow).error, ENOSPC);
            CopyFault fault;
            EXPECT_FALSE(DosCopy(data, backup, fault));
            EXPECT_EQ(fault.error, ENOSPC);
            EXPECT_EQ(fault.side, CopyFault::Side::target);
            TempFileBeside temp(data, LinkRule::follow);
            const bool replaced = temp.writeAll("new data") && temp.syncAndClose() && temp.renameOver();
            EXPECT_FALSE(replaced);
            EXPECT_EQ(temp.error(), ENOSPC);
        }
        EXPECT_EQ(readWholeFile(data), "old data");
        EXPECT_EQ(readWholeFile(backup), "last good backup");
        EXPECT_EQ(entriesIn(folder.path()), 2);
    }
    EXPECT_TRUE(replaceFile(data, "new data", LinkRule::follow));
    EXPECT_TRUE(DosCopy(data, backup));
    EXPECT_EQ(readWholeFile(backup), "new data");
    EXPECT_EQ(entriesIn(folder.path()), 2);
}

// A save killed half-way leaves its temporary file; the next replacement of the same target removes
// those whose lock it can take. A save that runs holds the lock of its file: another copy of the
// program (here a process of its own) keeps its file whether its name holds a process that this
// machine does not run (a sandbox with process ids of its own) or another machine, and a previous
// backup that a save keeps under such a name, which it holds a read lock on. One whose process runs
// on this machine stays without a lock. Another machine's stays without one too, until neither it
// nor its name has changed for a day: its save may run through sshfs, which passes no lock to this
// disk. Those of the earlier forms, which name no machine or its host name alone, go only once a
// day has passed without a change to them.
TEST(TempFileBeside, TheNextReplacementRemovesTheTemporaryFilesThatNoSaveHolds)
{
    MachineId machineId;
    TemporaryFolder folder;
    const auto data = folder / "family.orf";
    const std::string here = thisMachine();
    ASSERT_EQ(here, MachineId::id);
    const std::string elsewhere = "family-pc-2";  // another machine, its name with a dash and digits
    const pid_t dead = endedProcess();
    const pid_t alive = ::getppid();
    const pid_t own = ::getpid();
    const std::string host = machineInNames([] {
        char name[256] = {};
        return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
    }());
    // Both times given: some FUSE file systems drop a change of the modification time alone.
    const timespec twoDaysAgo[2] = {{::time(nullptr) - dayAndMore, 0}, {::time(nullptr) - dayAndMore, 0}};
    enum Lock : short { none = F_UNLCK, live = F_WRLCK, kept = F_RDLCK };
    const struct {
        std::string name;
        bool stays;
        Lock lock = none;
        bool old = false;  // unchanged for two days
    } leftovers[] = {
        {leftoverName(here, dead, 0, "a1B2c3"), false},
        {leftoverName(here, own, 0, "j0K1l2"), false},  // an earlier run with this id
        // Its process runs here: it may save through another mount of a FUSE share, which keeps
        // its lock there.
        {leftoverName(here, alive, 0, "d4E5f6"), true},
        {leftoverName(here, dead, 0, "y5Z6a7"), true, live},
        {leftoverName(here, dead, 0, "b8C9d0"), true, kept},
        {leftoverName(elsewhere, dead, 0, "g7H8i9"), true},
        {leftoverName(elsewhere, dead, dayAndMore, "p6Q7r8"), false, none, true},
        {leftoverName(elsewhere, own, dayAndMore, "e1F2g3"), true, live, true},
        // Another machine of this one's host name: the process is not this machine's.
        {leftoverName(host, dead, 0, "k5L6m7"), true},
        {leftoverName(here, dead, 0, "s9T0u1", "other.orf"), true},  // only those of the file saved
        {"family.orf.orvantmp-notes", true},
        {"family.orf.orvantmp-" + std::to_string(dead) + "-m3N4o5", true},
        {"family.orf.orvantmp-" + host + "-" + std::to_string(dead) + "-q8R9s0", true},
        {"family.orf.orvantmp-" + host + "-" + std::to_string(dead) + "-t1U2v3", false, none, true},
        {"family.orf.orvantmp-" + std::to_string(alive) + "-v2W3x4", false, none, true},
        {"family.orf.orvantmp-" + std::to_string(alive) + "-h4I5j6", true, live, true},
    };
    // Another copy of the program saving: a process that holds the locks until the test lets it end.
    int ready[2], release[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    for (const auto& leftover : leftovers) {
        writeWholeFile(folder / leftover.name, "half a file");
        if (leftover.old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, (folder / leftover.name).c_str(), twoDaysAgo, 0), 0);
        }
    }
    std::vector<std::pair<std::string, Lock>> held;  // made before the fork: the child only opens and locks
    for (const auto& leftover : leftovers)
        if (leftover.lock != none)
            held.emplace_back((folder / leftover.name).string(), leftover.lock);
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::close(release[1]);
        char locked = 'y';
        for (const auto& [name, type] : held) {
            const int file = ::open(name.c_str(), type == live ? O_RDWR : O_RDONLY);
            struct flock lock {};
            lock.l_type = type;
            if (file < 0 || ::fcntl(file, F_OFD_SETLK, &lock) != 0)
                locked = 'n';
        }
        (void)!::write(ready[1], &locked, 1);
        (void)!::read(release[0], &locked, 1);
        ::_exit(0);
    }
    ASSERT_GT(saver, 0);
    ::close(ready[1]);
    ::close(release[0]);
    char locked = 0;
    EXPECT_EQ(::read(ready[0], &locked, 1), 1);
    EXPECT_EQ(locked, 'y');

    // The temporary file that is open during a save is named so that it can be recognised later.
    {
        TempFileBeside temp(data, LinkRule::follow);
        const std::string name = temp.path().filename().string();
        EXPECT_EQ(name.rfind("family.orf.orvantmp-" + here + "-" + std::to_string(own) + "-", 0), 0u) << name;
        for (const auto& leftover : leftovers)
            EXPECT_EQ(std::filesystem::exists(folder / leftover.name), leftover.stays) << leftover.name;
        EXPECT_EQ(temp.removeLeftoversOf("other.orf"), 1);
        // This save's own file is live too, for a save of the same file that runs beside it, also
        // once it is written and closed.
        ASSERT_TRUE(temp.writeAll("TREE new") && temp.syncAndClose());
        TempFileBeside beside(data, LinkRule::follow);
        EXPECT_TRUE(std::filesystem::exists(temp.path()));
    }
    // So is the previous file that a replacement keeps under such a name to put it back.
    writeWholeFile(data, "TREE older");
    TempFileBeside keeping(data, LinkRule::follow);
    ASSERT_TRUE(keeping.writeAll("TREE newer") && keeping.syncAndClose() && keeping.renameOverKeepingPrevious());
    TempFileBeside beside(data, LinkRule::follow);
    EXPECT_TRUE(keeping.undoRename());
    EXPECT_EQ(readWholeFile(data), "TREE older");
    ::close(release[1]);
    ::close(ready[0]);
    ::waitpid(saver, nullptr, 0);
}

// Where no lock tells: another machine's temporary file stays until neither it nor its name has
// changed for a day, on a local disk too (that machine's save may run through sshfs, which passes
// no lock to the disk), also the previous backup that such a save keeps under a name made just now
// with the time of its last change as a backup. This machine's stays while its process runs.
// Another user's private one, which cannot be opened to ask its lock, goes by its name and times
// alone: this machine's once its process has ended, another machine's after a day, also in a
// folder without the sticky bit.
TEST(TempFileBeside, WhereNoLockTellsTheNameAndTheTimesTellTheLeftovers)
{
    MachineId machineId;
    TemporaryFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0777));
    const auto data = folder / "family.orf";
    const std::string here = thisMachine();
    const std::string elsewhere = "family-pc-2";
    const pid_t dead = endedProcess();
    const pid_t alive = ::getppid();
    const timespec twoDaysAgo[2] = {{::time(nullptr) - dayAndMore, 0}, {::time(nullptr) - dayAndMore, 0}};
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const struct {
        std::string name;
        bool private_;   // another user's, 0600
        bool old;        // the file unchanged for two days
        bool stays;
    } leftovers[] = {
        {leftoverName(elsewhere, dead, 0, "a1B2c3"), false, false, true},
        {leftoverName(elsewhere, dead, 0, "b2C3d4"), false, true, true},  // a previous backup kept
        {leftoverName(elsewhere, dead, dayAndMore, "d4E5f6"), false, true, false},
        {leftoverName(elsewhere, dead, dayAndMore, "e5F6g7"), false, false, true},
        {leftoverName(here, alive, 0, "g7H8i9"), false, false, true},
        {leftoverName(here, dead, 0, "j0K1l2"), false, false, false},
        {leftoverName(here, dead, 0, "p6Q7r8"), true, false, false},
        {leftoverName(here, alive, 0, "s9T0u1"), true, false, true},
        {leftoverName(elsewhere, dead, 0, "v2W3x4"), true, true, true},
        {leftoverName(elsewhere, dead, dayAndMore, "y5Z6a7"), true, true, false},
    };
    for (const auto& leftover : leftovers) {
        if (leftover.private_ && (!a || !b))
            continue;  // needs the superuser, to make another user's private file
        const auto path = folder / leftover.name;
        writeWholeFile(path, "half a file");
        if (leftover.private_) {
            ASSERT_EQ(::chown(path.c_str(), b->uid, b->gid), 0);
            ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        }
        if (leftover.old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), twoDaysAgo, 0), 0);
        }
    }
    const auto save = [&] { return bool(replaceFile(data, "TREE saved", LinkRule::follow)); };
    EXPECT_TRUE(a ? runAs(*a, save) : save());
    for (const auto& leftover : leftovers) {
        if (!leftover.private_ || (a && b)) {
            EXPECT_EQ(std::filesystem::exists(folder / leftover.name), leftover.stays) << leftover.name;
        }
    }
}

// Where the file system takes no locks (an NFS mount without its lock service), the name tells
// what goes: this machine's temporary files whose process has ended, not another machine's. The
// save goes on without a lock.
TEST(TempFileBeside, WhereTheFileSystemTakesNoLocksTheNameTellsTheLeftovers)
{
    if (!askInChildProcess([] { return refuseRenameFlags({.locks = true}); }))
        GTEST_SKIP() << "needs a system call filter";
    MachineId machineId;
    TemporaryFolder folder;
    const auto data = folder / "family.orf";
    const std::string here = thisMachine();
    const pid_t dead = endedProcess();
    const pid_t alive = ::getppid();
    const struct {
        std::string name;
        bool stays;
    } leftovers[] = {
        {leftoverName(here, dead, 0, "a1B2c3"), false},
        {leftoverName(here, alive, 0, "d4E5f6"), true},
        {leftoverName(here + "-2", dead, 0, "g7H8i9"), true},
    };
    for (const auto& leftover : leftovers)
        writeWholeFile(folder / leftover.name, "half a file");
    EXPECT_TRUE(runInChildProcess([&] {
        ASSERT_TRUE(refuseRenameFlags({.locks = true}));
        EXPECT_TRUE(replaceFile(data, "TREE saved", LinkRule::follow));
    }));
    for (const auto& leftover : leftovers)
        EXPECT_EQ(std::filesystem::exists(folder / leftover.name), leftover.stays) << leftover.name;
    EXPECT_EQ(readWholeFile(data), "TREE saved");
}

// How a host name stands in temporary names: nothing in it can leave the folder or pass the limit.
TEST(TempFileBeside, AMachinesNameIsMadeSafeForTemporaryNames)
{
    const struct {
        std::string host;
        std::string inNames;
    } cases[] = {
        {"family-pc.local", "family-pc.local"},
        {"../etc/x y", ".._etc_x_y"},
        {"k\u00fcche", "k__che"},
        {"", "localhost"},
        {std::string(80, 'h'), std::string(64, 'h')},
    };
    for (const auto& [host, inNames] : cases)
        EXPECT_EQ(machineInNames(host), inNames) << host;
}

// This machine is the one with its machine id, which cloned machines do not share as they may share
// a host name: /etc/machine-id, else /var/lib/dbus/machine-id, else the host name where neither
// holds one (a value that is not an id, such as "uninitialized" early at boot, counts as none).
TEST(TempFileBeside, ThisMachineIsTheOneWithItsMachineId)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(machineIdFrom(id + "\n"), id);
    EXPECT_EQ(machineIdFrom("0123456789ABCDEF0123456789ABCDEF"), id);
    for (const std::string& none : {std::string("uninitialized\n"), id.substr(1) + "\n", id + "0\n", std::string(),
                                    std::string("0123456789abcdef0123456789abcdeg\n")})
        EXPECT_EQ(machineIdFrom(none), "") << none;

    TemporaryFolder folder;
    const std::string etc = (folder / "etc-machine-id").string();
    const std::string dbus = (folder / "dbus-machine-id").string();
    const std::string other = "fedcba9876543210fedcba9876543210";
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const struct {
        const char* kind;
        std::optional<std::string> etcText, dbusText;  // none: no such file
        std::string machine;
    } cases[] = {
        {"both", id + "\n", other + "\n", id},
        {"the second", std::nullopt, other + "\n", other},
        {"neither", "uninitialized\n", std::nullopt, machineInNames(host)},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        for (const auto& [file, text] : {std::pair(etc, place.etcText), std::pair(dbus, place.dbusText)}) {
            std::filesystem::remove(file);
            if (text)
                writeWholeFile(file, *text);
        }
        readMachineIdFromForTesting(std::vector<std::string>{etc, dbus});  // read anew: it is kept once read
        EXPECT_EQ(thisMachine(), place.machine);
    }
    readMachineIdFromForTesting(std::nullopt);
}

// A real failure, not an injected one, carries the system's errno too.
TEST(TempFileBeside, AFolderThatIsNotThereIsReportedAsSuch)
{
    TemporaryFolder folder;
    writeWholeFile(folder / "family.orf", "data");
    TempFileBeside temp(folder / "missing" / "family.orf", LinkRule::follow);
    EXPECT_FALSE(temp.isOpen());
    EXPECT_EQ(temp.error(), ENOENT);
    CopyFault fault;
    EXPECT_FALSE(DosCopy(folder / "family.orf", folder / "missing" / "family.BAK", fault));
    EXPECT_EQ(fault.error, ENOENT);
    EXPECT_EQ(fault.side, CopyFault::Side::target);
    EXPECT_FALSE(DosCopy(folder / "absent.orf", folder / "family.BAK", fault));
    EXPECT_EQ(fault.error, ENOENT);
    EXPECT_EQ(fault.side, CopyFault::Side::source);
}

// A user's link: replacing it would leave the file it names with the old data and the link gone.
// A link at a name the program made up (the backup) is never the user's intent: it is replaced.
TEST(TempFileBeside, AUsersLinkStaysALinkAndItsFileIsReplacedButALinkAtTheBackupIsReplacedItself)
{
    TemporaryFolder folder;
    const auto real = folder / "real";
    std::filesystem::create_directory(real);
    writeWholeFile(real / "family.orf", "old data");
    writeWholeFile(real / "elsewhere", "a file of the user's elsewhere");
    std::filesystem::create_symlink(real / "family.orf", folder / "absolute.orf");
    std::filesystem::create_symlink("real/family.orf", folder / "relative.orf");
    std::filesystem::create_symlink("relative.orf", folder / "chain.orf");
    std::filesystem::create_symlink("real/new.orf", folder / "dangling.orf");
    std::filesystem::create_symlink(real / "elsewhere", folder / "family.BAK");
    const struct {
        const char* link;
        std::filesystem::path file;
    } cases[] = {{"absolute.orf", real / "family.orf"},
                 {"relative.orf", real / "family.orf"},
                 {"chain.orf", real / "family.orf"},
                 {"dangling.orf", real / "new.orf"}};  // the file it names is made
    for (const auto& [link, file] : cases) {
        SCOPED_TRACE(link);
        const std::string bytes = std::string("new data through ") + link;
        EXPECT_TRUE(replaceFile(folder / link, bytes, LinkRule::follow));
        EXPECT_TRUE(std::filesystem::is_symlink(folder / link));
        EXPECT_EQ(readWholeFile(file), bytes);
    }
    EXPECT_TRUE(DosCopy(folder / "absolute.orf", folder / "family.BAK"));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "family.BAK"));
    EXPECT_EQ(readWholeFile(folder / "family.BAK"), "new data through chain.orf");
    EXPECT_EQ(readWholeFile(real / "elsewhere"), "a file of the user's elsewhere");
    EXPECT_EQ(entriesIn(real), 3) << "family.orf, new.orf and elsewhere, nothing left beside them";

    // A loop of links names no file: nothing is written, and the links stay.
    std::filesystem::create_symlink("loop-b.orf", folder / "loop-a.orf");
    std::filesystem::create_symlink("loop-a.orf", folder / "loop-b.orf");
    TempFileBeside looped(folder / "loop-a.orf", LinkRule::follow);
    EXPECT_FALSE(looped.isOpen());
    EXPECT_EQ(looped.error(), ELOOP);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "loop-a.orf"));
}

// The backup of a file that links lead to goes beside that file, in the folder its name led to,
// even when a folder's name on the way leads elsewhere meanwhile; its name is one entry there.
TEST(TempFileBeside, AFileBesideAnothersTargetIsMadeInTheFolderThatItsNameLedTo)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "real");
    writeWholeFile(folder / "real" / "family.orf", "old data");
    std::filesystem::create_symlink("real/family.orf", folder / "family.orf");
    TempFileBeside data(folder / "family.orf", LinkRule::follow);
    ASSERT_TRUE(data.isOpen()) << std::strerror(data.error());
    std::filesystem::rename(folder / "real", folder / "moved");
    std::filesystem::create_directory(folder / "real");
    {
        TempFileBeside backup(data, "family.BAK");
        ASSERT_TRUE(backup.writeAll("backup") && backup.syncAndClose() && backup.renameOver()) << std::strerror(backup.error());
    }
    EXPECT_EQ(readWholeFile(folder / "moved" / "family.BAK"), "backup");
    EXPECT_EQ(entriesIn(folder / "real"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "family.BAK"));
    for (const std::string name : {"", "..", "real/family.BAK"}) {
        TempFileBeside elsewhere(data, name);
        EXPECT_FALSE(elsewhere.isOpen()) << name;
        EXPECT_EQ(elsewhere.error(), EINVAL) << name;
    }
}

// In a folder that everyone may write into (1777), a link that another user planted is followed
// neither at the user's own name nor at the backup's, whatever the system's own protection says.
TEST(TempFileBeside, ALinkPlantedByAnotherUserInASharedFolderIsNeverFollowed)
{
    if (::geteuid() != 0 || !nobodyId())
        GTEST_SKIP() << "needs the superuser, to plant links as the user nobody";
    TemporaryFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));  // nobody must reach it
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(shared, std::filesystem::perms(01777));
    const auto precious = folder / "precious.orf";
    writeWholeFile(precious, "the user's other file");
    writeWholeFile(shared / "tree.orf", "old data");
    const std::string target = precious.string();
    const std::string dataLink = (shared / "planted.orf").string();
    const std::string backupLink = (shared / "tree.BAK").string();
    ASSERT_TRUE(runAsNobody([&] {
        return ::symlink(target.c_str(), dataLink.c_str()) == 0 && ::symlink(target.c_str(), backupLink.c_str()) == 0;
    }));
    ASSERT_EQ(std::filesystem::symlink_status(backupLink).type(), std::filesystem::file_type::symlink);

    EXPECT_EQ(replaceFile(dataLink, "new data", LinkRule::follow).error, EACCES);
    EXPECT_TRUE(std::filesystem::is_symlink(dataLink));
    EXPECT_TRUE(DosCopy(shared / "tree.orf", backupLink));
    EXPECT_FALSE(std::filesystem::is_symlink(backupLink)) << "the planted link is replaced by the backup";
    EXPECT_EQ(readWholeFile(backupLink), "old data");
    EXPECT_EQ(readWholeFile(precious), "the user's other file");

    // The user's own link in the same folder, and a link of the folder's owner, are followed.
    std::filesystem::create_symlink(precious, shared / "mine.orf");
    EXPECT_TRUE(replaceFile(shared / "mine.orf", "through my link", LinkRule::follow));
    EXPECT_EQ(readWholeFile(precious), "through my link");
    const uid_t nobody = *nobodyId();
    ASSERT_EQ(::lchown(shared.c_str(), nobody, nobody), 0);
    EXPECT_TRUE(replaceFile(dataLink, "through the owner's link", LinkRule::follow));
    EXPECT_EQ(readWholeFile(precious), "through the owner's link");
}

// A data file its user may not read cannot be backed up: the copy blames the data file, not the backup.
TEST(TempFileBeside, ACopyWhoseSourceCannotBeReadBlamesTheSource)
{
    if (::geteuid() != 0 || !nobodyId())
        GTEST_SKIP() << "needs the superuser, to copy as a user who may not read the file";
    TemporaryFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0777));
    const std::string source = (folder / "tree.orf").string();
    const std::string target = (folder / "tree.BAK").string();
    EXPECT_TRUE(runAsNobody([&] {
        const int file = ::open(source.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0200);
        if (file < 0 || ::close(file) != 0)
            return false;
        CopyFault fault;
        return !DosCopy(source, target, fault) && fault.side == CopyFault::Side::source && fault.error == EACCES;
    }));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(entriesIn(folder.path()), 1);
}

// The system refuses names longer than 255 bytes; the temporary name must fit whatever the target's
// name and the machine's, which may have 64 bytes: tried with such a host name where the test may
// give its child process one of its own.
TEST(TempFileBeside, TemporaryNamesStayWithinTheSystemsLimitForLongNames)
{
    const std::string longestHost = "family-pc-" + std::string(54, 'h');
    const auto takeLongestHostName = [&] {
        return ::unshare(CLONE_NEWUTS) == 0 && ::sethostname(longestHost.data(), longestHost.size()) == 0;
    };
    const bool hostRenamed = askInChildProcess(takeLongestHostName);
    readMachineIdFromForTesting(std::vector<std::string>{});  // no machine id: the host name stands in names
    TemporaryFolder folder;
    const auto steps = [&] {
        if (hostRenamed) {
            ASSERT_TRUE(takeLongestHostName());
            ASSERT_EQ(thisMachine(), longestHost);
        }
        std::string accented = "xy";  // so that the shortened name would end inside a character
        for (int i = 0; i < 124; ++i)
            accented += "\u00e4";  // two bytes each
        const std::string longest(246, 'x');
        std::string kept;
        for (const std::string& name : {longest + ".orf", accented + ".orf", std::string(255, 'y')}) {
            SCOPED_TRACE(name.size());
            const auto file = folder / name;
            writeWholeFile(file, "old");
            {
                TempFileBeside temp(file, LinkRule::follow);
                ASSERT_TRUE(temp.isOpen()) << std::strerror(temp.error());
                const std::string tempName = temp.path().filename().string();
                EXPECT_LE(tempName.size(), 255u);
                const std::size_t marker = tempName.find(".orvantmp-");
                EXPECT_EQ(name.compare(0, marker, tempName, 0, marker), 0);
                EXPECT_NE(static_cast<unsigned char>(name[marker]) & 0xC0, 0x80) << "cut inside a character";
                if (name == longest + ".orf")
                    kept = tempName.substr(0, marker);
            }
            EXPECT_TRUE(replaceFile(file, "new", LinkRule::follow));
            EXPECT_EQ(readWholeFile(file), "new");
        }
        // A killed save of a long name is still recognised as such.
        const std::string leftover = kept + ".orvantmp-" + thisMachine() + "-999999999-" + std::to_string(::time(nullptr))
            + ".a1B2c3";
        writeWholeFile(folder / leftover, "half a save");
        EXPECT_TRUE(replaceFile(folder / (longest + ".orf"), "newer", LinkRule::follow));
        EXPECT_EQ(entriesIn(folder.path()), 3);
    };
    EXPECT_TRUE(runInChildProcess(steps));
    readMachineIdFromForTesting(std::nullopt);
    if (!hostRenamed)
        GTEST_SKIP() << "tried with this machine's own name: a host name of 64 bytes needs the superuser";
}

// A named pipe or a folder where a file should be: nothing waits on it, nothing replaces it, and the
// reason names what is there.
TEST(TempFileBeside, APipeOrAFolderInAFilesPlaceIsRefusedWithItsOwnReason)
{
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.orf").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.orf");
    std::filesystem::create_symlink("pipe.orf", folder / "link-to-pipe.orf");
    const struct {
        const char* name;
        int error;
    } cases[] = {{"pipe.orf", ESPIPE}, {"folder.orf", EISDIR}, {"link-to-pipe.orf", ESPIPE}};
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(replaceFile(folder / name, "data", LinkRule::follow).error, error);
        CopyFault fault;
        EXPECT_FALSE(DosCopy(folder / name, folder / "x.BAK", fault));
        EXPECT_EQ(fault.side, CopyFault::Side::source);
        EXPECT_EQ(fault.error, error);
    }
    EXPECT_EQ(std::filesystem::status(folder / "pipe.orf").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(entriesIn(folder.path()), 3);
}

// The backup takes its place first and goes back when the save it belongs to fails after all. On a
// file system that refuses rename flags (NFS, 9p, many FUSE ones) it does too, by a hard link, and
// where hard links are refused as well only the previous backup cannot come back: the name never
// stands without a whole file.
TEST(TempFileBeside, AReplacementThatKeepsThePreviousFileCanBeUndone)
{
    const struct {
        const char* fileSystem;
        bool refuseFlags;
        RefusedCalls alsoRefused;
    } cases[] = {{"local", false, {}},
                 {"refusing rename flags", true, {}},
                 {"refusing rename flags, hard links and sync", true, {true, true}}};
    for (const auto& [fileSystem, refuseFlags, alsoRefused] : cases) {
        SCOPED_TRACE(fileSystem);
        TemporaryFolder folder;
        std::filesystem::create_symlink("elsewhere", folder / "link.BAK");
        writeWholeFile(folder / "file.BAK", "older backup");
        const bool keepsPrevious = !alsoRefused.links;
        const auto steps = [&, refuseFlags = refuseFlags, alsoRefused = alsoRefused] {
            if (refuseFlags) {
                ASSERT_TRUE(refuseRenameFlags(alsoRefused)) << "no system call filter here";
            }
            for (const char* name : {"file.BAK", "new.BAK", "link.BAK"}) {
                SCOPED_TRACE(name);
                const auto target = folder / name;
                const auto before = std::filesystem::symlink_status(target).type();
                const std::string bytes = std::filesystem::is_regular_file(target) ? readWholeFile(target) : "";
                const bool undoable = keepsPrevious || before == std::filesystem::file_type::not_found;
                {
                    TempFileBeside copy(target, LinkRule::replace);
                    ASSERT_TRUE(copy.writeAll("new backup") && copy.syncAndClose()) << std::strerror(copy.error());
                    ASSERT_TRUE(copy.renameOverKeepingPrevious()) << std::strerror(copy.error());
                    EXPECT_EQ(readWholeFile(target), "new backup");
                    EXPECT_EQ(copy.undoRename(), undoable);
                }
                if (undoable) {
                    EXPECT_EQ(std::filesystem::symlink_status(target).type(), before);
                    if (before == std::filesystem::file_type::regular) {
                        EXPECT_EQ(readWholeFile(target), bytes);
                    }
                } else {
                    EXPECT_EQ(readWholeFile(target), "new backup");
                }
                {
                    TempFileBeside copy(target, LinkRule::replace);
                    ASSERT_TRUE(copy.writeAll("new backup") && copy.syncAndClose() && copy.renameOverKeepingPrevious());
                }
                EXPECT_EQ(readWholeFile(target), "new backup");
            }
        };
        EXPECT_TRUE(runInChildProcess(steps));
        EXPECT_EQ(entriesIn(folder.path()), 3) << "the kept previous files go once the copy is done";
    }
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "dir.BAK");
    TempFileBeside copy(folder / "dir.BAK", LinkRule::replace);
    EXPECT_FALSE(copy.isOpen());
    EXPECT_EQ(copy.error(), EISDIR);
}

// Decided by the mode bits, so that the owner and the superuser, who could write anyway, are held too.
TEST(TempFileBeside, AFileIsReadOnlyWhenItsModeAllowsNoWriting)
{
    TemporaryFolder folder;
    const auto file = folder / "family.orf";
    writeWholeFile(file, "data");
    std::filesystem::create_symlink(file, folder / "link.orf");
    const struct {
        std::filesystem::perms mode;
        bool readOnly;
    } cases[] = {{std::filesystem::perms(0444), true},
                 {std::filesystem::perms(0400), true},
                 {std::filesystem::perms(0644), false},
                 {std::filesystem::perms(0200), false}};
    for (const auto& [mode, readOnly] : cases) {
        SCOPED_TRACE(int(mode));
        std::filesystem::permissions(file, mode);
        EXPECT_EQ(isReadOnlyFile(file), readOnly);
        EXPECT_EQ(isReadOnlyFile(folder / "link.orf"), readOnly);
    }
    EXPECT_FALSE(isReadOnlyFile(folder / "missing.orf")) << "a new file is not read-only";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0555));
    EXPECT_FALSE(isReadOnlyFile(folder.path())) << "only files";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
}

// A file's access list goes to the file that replaces it and to its copy, with the permission bits
// it stands for. A file without one gets none, also where its folder's default list gives every
// new file one: the permission bits it takes would open that list's entries.
TEST(TempFileBeside, TheReplacementAndTheCopyHaveTheAccessListOfTheFileAndNoOther)
{
    TemporaryFolder folder;
    const auto listed = folder / "listed.orf";
    const auto plain = folder / "plain.orf";
    writeWholeFile(listed, "data");
    writeWholeFile(plain, "data");
    std::filesystem::permissions(plain, std::filesystem::perms(0640));
    const std::string list = accessListGranting(0600, 12345, 6);
    if (!setAccessList(listed, list))
        GTEST_SKIP() << "this file system keeps no access lists";
    ASSERT_TRUE(setAccessList(folder.path(), accessListGranting(0750, 12345, 7), true));
    const struct {
        std::filesystem::path file;
        std::string list;
        mode_t mode;
    } cases[] = {{listed, list, 0660}, {plain, "", 0640}};
    for (const auto& [file, kept, mode] : cases) {
        SCOPED_TRACE(file.filename().string());
        const auto copy = std::filesystem::path(file).replace_extension("BAK");
        EXPECT_TRUE(replaceFile(file, "new data", LinkRule::follow));
        EXPECT_TRUE(DosCopy(file, copy));
        for (const auto& made : {file, copy}) {
            SCOPED_TRACE(made.filename().string());
            EXPECT_EQ(accessListOf(made), kept);
            struct stat status {};
            ASSERT_EQ(::stat(made.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, mode) << std::oct << (status.st_mode & 0777);
        }
    }
}

// A file made new gets what the system gives any program's new file (made with 0666): in a folder
// with a default access list, that list's entries with the mask it gives such a file; elsewhere the
// bits the umask leaves.
TEST(TempFileBeside, ANewFileGetsWhatTheSystemGivesAnyProgramsNewFile)
{
    TemporaryFolder folder;
    const auto listed = folder / "listed";
    std::filesystem::create_directory(listed);
    writeWholeFile(folder / "probe", "");
    if (!setAccessList(folder / "probe", accessListGranting(0600, 12345, 6)))
        GTEST_SKIP() << "this file system keeps no access lists";
    ASSERT_TRUE(setAccessList(listed, accessListGranting(0660, 12345, 6), true));
    const auto steps = [&] {
        ::umask(027);
        for (const auto& place : {folder.path(), listed}) {
            SCOPED_TRACE(place.filename().string());
            const auto made = place / "new.orf";
            const auto touched = place / "touched";
            ASSERT_TRUE(replaceFile(made, "data", LinkRule::follow));
            const int file = ::open(touched.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            ASSERT_GE(file, 0);
            ::close(file);
            struct stat ours {}, theirs {};
            ASSERT_EQ(::stat(made.c_str(), &ours), 0);
            ASSERT_EQ(::stat(touched.c_str(), &theirs), 0);
            EXPECT_EQ(ours.st_mode & 07777, theirs.st_mode & 07777) << std::oct << (ours.st_mode & 07777);
            EXPECT_EQ(accessListOf(made), accessListOf(touched));
        }
        EXPECT_EQ(accessListOf(listed / "new.orf"), accessListGranting(0660, 12345, 6));
        EXPECT_EQ(std::filesystem::status(folder / "new.orf").permissions(), std::filesystem::perms(0640));
    };
    EXPECT_TRUE(runInChildProcess(steps));
}

// A mount that shows access lists but refuses to change them (bindfs --xattr-ro): a file without a
// list, which needs no change, is saved; where the new file would have to change its list, nothing
// is saved and the reason names the list.
TEST(TempFileBeside, AFileSystemThatRefusesAttributeChangesSavesAFileWithoutAList)
{
    TemporaryFolder folder;
    const auto plain = folder / "plain.orf";
    const auto listed = folder / "listed.orf";
    const auto defaulted = folder / "defaulted";
    writeWholeFile(plain, "old");
    writeWholeFile(listed, "old");
    std::filesystem::create_directory(defaulted);
    writeWholeFile(defaulted / "plain.orf", "old");
    if (!setAccessList(listed, accessListGranting(0600, 12345, 6)))
        GTEST_SKIP() << "this file system keeps no access lists";
    ASSERT_TRUE(setAccessList(defaulted, accessListGranting(0660, 12345, 6), true));
    const auto steps = [&] {
        ASSERT_TRUE(refuseRenameFlags({false, false, true, EACCES})) << "no system call filter";
        EXPECT_TRUE(replaceFile(plain, "new", LinkRule::follow));
        EXPECT_TRUE(replaceFile(folder / "new.orf", "new", LinkRule::follow));
        EXPECT_EQ(replaceFile(listed, "new", LinkRule::follow).error, accessListRefused);
        EXPECT_EQ(replaceFile(defaulted / "plain.orf", "new", LinkRule::follow).error, accessListNotRemoved);
    };
    EXPECT_TRUE(runInChildProcess(steps));
    EXPECT_EQ(readWholeFile(plain), "new");
    EXPECT_EQ(readWholeFile(listed), "old");
    EXPECT_EQ(readWholeFile(defaulted / "plain.orf"), "old");
    EXPECT_EQ(entriesIn(folder.path()), 4);
    EXPECT_EQ(entriesIn(defaulted), 1);
}

// A link put at the data file's name after its name was judged is refused as a planted link when
// the file is read for its backup, not reported as a loop of links.
TEST(TempFileBeside, ALinkSwappedInAfterTheJudgingIsRefused)
{
    TemporaryFolder folder;
    const auto data = folder / "family.orf";
    writeWholeFile(data, "old data");
    writeWholeFile(folder / "letters", "the user's letters");
    TempFileBeside replacement(data, LinkRule::follow);
    ASSERT_TRUE(replacement.isOpen()) << std::strerror(replacement.error());
    std::filesystem::remove(data);
    std::filesystem::create_symlink(folder / "letters", data);
    TempFileBeside backup(replacement, "family.BAK");
    const CopyFault fault = copyReplacedInto(replacement, backup);
    EXPECT_EQ(fault.side, CopyFault::Side::source);
    EXPECT_EQ(fault.error, EACCES);
}

// Some sandboxes have no /proc, through which the access list of a file opened as a path alone is
// read: it is then read from the file opened to read, and a save over a file with a list keeps it.
TEST(TempFileBeside, WithoutProcTheAccessListIsStillHandedOn)
{
    TemporaryFolder folder;
    const auto listed = folder / "listed.orf";
    writeWholeFile(listed, "data");
    const std::string list = accessListGranting(0600, 12345, 6);
    if (!setAccessList(listed, list))
        GTEST_SKIP() << "this file system keeps no access lists";
    const auto hideProc = [] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && ::access("/proc/self", F_OK) != 0;
    };
    if (!askInChildProcess(hideProc))
        GTEST_SKIP() << "needs the superuser, to hide /proc in mounts of its own";
    EXPECT_TRUE(runInChildProcess([&] {
        ASSERT_TRUE(hideProc());
        const WriteResult written = replaceFile(listed, "new data", LinkRule::follow);
        EXPECT_TRUE(written) << std::strerror(written.error);
    }));
    EXPECT_EQ(readWholeFile(listed), "new data");
    EXPECT_EQ(accessListOf(listed), list);
}
