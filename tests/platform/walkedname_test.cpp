#include "platform/walkedname.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Reached {
    int error = 0;
    fs::path file;  // the folder's full name and the entry
};

Reached walk(const fs::path& name, LinkRule links)
{
    WalkedName walked(name, links);
    if (walked.error() != 0)
        return {walked.error(), {}};
    return {0, walked.folderPath() / walked.entry()};
}

// Gives `folder` an access list that lets `user` write into it besides what its mode says, as
// setfacl -m u:<user>:rwx does; false where its file system keeps no access lists.
bool letWriteByAccessList(const fs::path& folder, uid_t user)
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t none = 0xFFFFFFFF;
    // The kernel's layout: a version, then the entries in the order of their tags.
    const std::uint32_t version = 2;
    const Entry entries[] = {{0x01, 7, none}, {0x02, 7, user}, {0x04, 5, none}, {0x10, 7, none}, {0x20, 5, none}};
    std::vector<char> list(sizeof version + sizeof entries);
    std::memcpy(list.data(), &version, sizeof version);
    std::memcpy(list.data() + sizeof version, entries, sizeof entries);
    return ::setxattr(folder.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

// A folder that the kernel mounts a file system on when a walk goes into it, and has not yet.
bool isUnmountedAutomountPoint(const fs::path& folder)
{
    struct statx found {};
    return ::statx(AT_FDCWD, folder.c_str(), AT_NO_AUTOMOUNT | AT_SYMLINK_NOFOLLOW, STATX_TYPE, &found) == 0
        && (found.stx_attributes_mask & STATX_ATTR_AUTOMOUNT) && (found.stx_attributes & STATX_ATTR_AUTOMOUNT);
}

// Gives the calling process (a child) mounts of its own, which end with it.
bool takeOwnMounts()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Mounts a debugfs at `folder`: its folder "tracing" is an automount point of the kernel's own,
// which needs no automounter.
bool mountWithAutomountPoint(const fs::path& folder)
{
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return ::mount("none", folder.c_str(), "debugfs", 0, nullptr) == 0 && isUnmountedAutomountPoint(folder / "tracing");
}

} // namespace

// The way the kernel walks a name: relative and absolute links, "..", a link to a folder on the way,
// a file that is not there yet; and what it refuses.
TEST(WalkedName, FollowsLinksAsTheKernelDoes)
{
    TemporaryFolder top;
    const fs::path folder = fs::canonical(top.path());
    fs::create_directories(folder / "real" / "deep");
    writeWholeFile(folder / "real" / "tree.orf", "data");
    fs::create_symlink("real", folder / "folder-link");
    fs::create_symlink("real/tree.orf", folder / "relative.orf");
    fs::create_symlink(folder / "real" / "tree.orf", folder / "absolute.orf");
    fs::create_symlink("../tree.orf", folder / "real" / "deep" / "up.orf");
    fs::create_symlink("relative.orf", folder / "chain.orf");
    fs::create_symlink("real/new.orf", folder / "dangling.orf");
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    fs::create_symlink("real/", folder / "names-a-folder");
    const fs::path tree = folder / "real" / "tree.orf";
    const struct {
        fs::path name;
        LinkRule links;
        Reached reached;
    } cases[] = {
        {folder / "relative.orf", LinkRule::follow, {0, tree}},
        {folder / "absolute.orf", LinkRule::follow, {0, tree}},
        {folder / "chain.orf", LinkRule::follow, {0, tree}},
        {folder / "folder-link" / "tree.orf", LinkRule::follow, {0, tree}},
        {folder / "folder-link" / "deep" / "up.orf", LinkRule::follow, {0, tree}},
        {folder / "real" / "deep" / ".." / "tree.orf", LinkRule::follow, {0, tree}},
        {folder / "dangling.orf", LinkRule::follow, {0, folder / "real" / "new.orf"}},
        {folder / "chain.orf", LinkRule::replace, {0, folder / "chain.orf"}},
        {folder / "folder-link" / "chain.BAK", LinkRule::replace, {0, folder / "real" / "chain.BAK"}},
        {folder / "loop-a", LinkRule::follow, {ELOOP, {}}},
        {folder / "names-a-folder", LinkRule::follow, {EISDIR, {}}},
        {folder / "real" / "tree.orf" / "x", LinkRule::follow, {ENOTDIR, {}}},
        {folder / "missing" / "tree.orf", LinkRule::follow, {ENOENT, {}}},
        {fs::path("/"), LinkRule::follow, {EISDIR, {}}},
    };
    for (const auto& [name, links, reached] : cases) {
        SCOPED_TRACE(name.string());
        const Reached found = walk(name, links);
        EXPECT_EQ(found.error, reached.error) << std::strerror(found.error);
        EXPECT_EQ(found.file, reached.file);
    }
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(walk("chain.orf", LinkRule::follow).file, tree);
    fs::current_path(here);
}

// A network mount judges a name from what it has cached, and its server opens the name itself,
// following a link that another user put there after the judging (sshfs). Stood in for by an opener
// that puts the link there for the open alone, so that the judging sees the file, and follows it:
// what was opened is not what was judged, and is refused as a planted link, also where the other
// file has the same size and time. A link put there for good is refused by the open itself. A new
// version that another user's save put at the name meanwhile, which the mount had not shown, is
// judged again and read. Where what was opened cannot say what it is, the name tells: a link there
// now is refused as well.
TEST(WalkedName, AFileOpenedAfterItsJudgingIsTheFileThatWasJudged)
{
    TemporaryFolder top;
    const fs::path folder = fs::canonical(top.path());
    const fs::path name = folder / "tree.orf";
    const fs::path aside = folder / "aside.orf";
    const fs::path other = folder / "private.orf";
    const auto linkForTheOpen = [&](int at, const char* entry, int flags) {
        fs::rename(name, aside);
        fs::create_symlink(other, name);
        const int opened = ::openat(at, entry, flags & ~O_NOFOLLOW);  // as the server opens it
        fs::remove(name);
        fs::rename(aside, name);
        return opened;
    };
    int opens = 0;
    const auto firstOpenAfterAnotherSave = [&](int at, const char* entry, int flags) {
        if (opens++ == 0) {
            writeWholeFile(aside, "TREE newer");
            fs::rename(aside, name);
        }
        return ::openat(at, entry, flags);
    };
    const auto linkForGood = [&](int at, const char* entry, int flags) {
        fs::remove(name);
        fs::create_symlink(other, name);
        return ::openat(at, entry, flags);
    };
    // A FUSE mount whose server followed a link swapped in for the file gives up the file it had
    // cached as another kind: what was opened answers every question with an error (EIO there; a
    // descriptor closed meanwhile stands in for it).
    const auto unanswered = [&](int at, const char* entry, int flags) {
        const int opened = ::openat(at, entry, flags & ~O_NOFOLLOW);
        ::close(opened);
        return opened;
    };
    // A server that opens the name itself follows a link that leads nowhere to nothing (sshfs); the
    // name, asked again, shows the link. A file removed meanwhile is missing, no more.
    const auto linkToNowhereForGood = [&](int at, const char* entry, int flags) {
        fs::remove(name);
        fs::create_symlink(folder / "nowhere.orf", name);
        return ::openat(at, entry, flags & ~O_NOFOLLOW);
    };
    const auto removed = [&](int at, const char* entry, int flags) {
        fs::remove(name);
        return ::openat(at, entry, flags & ~O_NOFOLLOW);
    };
    const auto linkThatTheMountGivesUp = [&](int at, const char* entry, int flags) {
        fs::remove(name);
        fs::create_symlink(other, name);
        return unanswered(at, entry, flags);
    };
    const struct {
        const char* kind;
        std::string other;  // the other file's bytes
        std::function<int(int, const char*, int)> opener;
        int error;
        std::string read;
    } cases[] = {
        {"nothing changed", "TREE private", {}, 0, "TREE family"},
        {"a link for the open", "TREE private", linkForTheOpen, EACCES, ""},
        {"a link for the open to a file of the same size and time", "TREE familx", linkForTheOpen, EACCES, ""},
        {"a link for good", "TREE private", linkForGood, EACCES, ""},
        {"another save", "TREE private", firstOpenAfterAnotherSave, 0, "TREE newer"},
        {"a link to nowhere for good, followed by the server", "TREE private", linkToNowhereForGood, EACCES, ""},
        {"the file removed", "TREE private", removed, ENOENT, ""},
        {"a link that the mount gives up", "TREE private", linkThatTheMountGivesUp, EACCES, ""},
        {"an unanswered file, the name as judged", "TREE private", unanswered, EBADF, ""},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        std::error_code ignored;
        fs::remove(name, ignored);
        writeWholeFile(name, "TREE family");
        writeWholeFile(other, place.other);
        const timespec sameTime[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), sameTime, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), sameTime, 0), 0);
        opens = 0;
        openEntriesForTesting(place.opener);
        int error = 0;
        const int opened = openToRead(name, error);
        openEntriesForTesting({});
        EXPECT_EQ(error, place.error) << std::strerror(error);
        std::string read(64, '\0');
        if (opened >= 0) {
            read.resize(std::size_t(std::max<ssize_t>(::read(opened, read.data(), read.size()), 0)));
            ::close(opened);
        } else {
            read.clear();
        }
        EXPECT_EQ(read, place.read);
    }
}

// Links in sticky world-writable folders, tried as an ordinary user: a link there that another user
// planted is refused wherever it stands in the chain or in the folders on the way; the user's own
// links, and links of a folder's owner, are followed.
TEST(WalkedName, EveryLinkOfAChainIsJudgedByTheRuleForSharedFolders)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    if (!a || !b)
        GTEST_SKIP() << "needs the superuser, to act as two users";
    TemporaryFolder top;
    const fs::path folder = fs::canonical(top.path());
    fs::permissions(folder, fs::perms(0755));
    const fs::path first = folder / "first";
    const fs::path second = folder / "second";
    const fs::path home = folder / "home";
    const fs::path ownedByB = folder / "b's folder";
    for (const auto& shared : {first, second, ownedByB}) {
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms(01777));
    }
    ASSERT_EQ(::chown(ownedByB.c_str(), b->uid, b->gid), 0);
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), a->uid, a->gid), 0);
    const fs::path letters = home / "letters.orf";
    const auto link = [](const fs::path& target, const fs::path& name) {
        return ::symlink(target.c_str(), name.c_str()) == 0;
    };
    ASSERT_TRUE(runAs(*b, [&] {
        return link(letters, second / "planted.orf") && link(letters, first / "planted.orf") && link(home, second / "to-home")
            && link(letters, ownedByB / "owners.orf");
    }));
    ASSERT_TRUE(runAs(*a, [&] {
        return link(second / "planted.orf", first / "chain.orf") && link("../second/planted.orf", home / "chain.orf")
            && link("planted.orf", first / "same-folder.orf") && link(second / "to-home" / "letters.orf", first / "via-folder.orf")
            && link(letters, second / "mine.orf") && link(second / "mine.orf", first / "own-chain.orf")
            && link(ownedByB / "owners.orf", first / "via-owner.orf");
    }));
    const struct {
        fs::path name;
        LinkRule links;
        Reached reached;
    } cases[] = {
        {first / "chain.orf", LinkRule::follow, {EACCES, {}}},
        {home / "chain.orf", LinkRule::follow, {EACCES, {}}},
        {first / "same-folder.orf", LinkRule::follow, {EACCES, {}}},
        {first / "via-folder.orf", LinkRule::follow, {EACCES, {}}},
        {second / "to-home" / "tree.BAK", LinkRule::replace, {EACCES, {}}},
        {first / "planted.orf", LinkRule::replace, {0, first / "planted.orf"}},  // replaced, never followed
        {first / "own-chain.orf", LinkRule::follow, {0, letters}},
        {first / "via-owner.orf", LinkRule::follow, {0, letters}},
    };
    const auto steps = [&] {
        for (const auto& [name, links, reached] : cases) {
            SCOPED_TRACE(name.string());
            const Reached found = walk(name, links);
            EXPECT_EQ(found.error, reached.error) << std::strerror(found.error);
            EXPECT_EQ(found.file, reached.file);
        }
    };
    EXPECT_TRUE(runInChildProcess(steps, &*a));
}

// The folders where another member of the family can place a link, tried as an ordinary user: any
// folder that users other than its owner may write into, by its mode bits or by an access list,
// sticky or not. A link there that another user placed, pointing at a private file of the user, is
// refused wherever it stands in a chain; the user's own links there, a chain of them, and the
// folder owner's are followed. In the user's own folder that nobody else may write into, every link
// is followed, as the kernel follows it.
TEST(WalkedName, InEveryFolderThatOthersMayWriteIntoALinkThatAnotherUserPlacedIsRefused)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto family = familyGroup();
    if (!a || !b || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group";
    TemporaryFolder top;
    const fs::path folder = fs::canonical(top.path());
    fs::permissions(folder, fs::perms(0755));
    const fs::path home = folder / "home";
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), a->uid, a->gid), 0);
    fs::permissions(home, fs::perms(0700));
    const fs::path privateFile = home / "private.orf";
    writeWholeFile(privateFile, "A's private file");
    ASSERT_EQ(::chown(privateFile.c_str(), a->uid, a->gid), 0);
    const struct {
        const char* kind;
        mode_t mode;
        uid_t owner;
        gid_t group;
        bool byAccessList;  // B may write into it by an access list alone
        bool refused;
    } places[] = {
        {"the family's folder", 0770, 0, *family, false, true},
        {"the family's setgid folder", 02770, 0, *family, false, true},
        {"the family's sticky folder", 01770, 0, *family, false, true},
        {"everyone's folder", 0777, 0, 0, false, true},
        {"everyone's sticky folder", 01777, 0, 0, false, true},
        {"a folder whose access list lets B write", 0755, 0, 0, true, true},
        {"the user's own folder", 0755, a->uid, a->gid, false, false},
        {"the user's own private folder", 0700, a->uid, a->gid, false, false},
    };
    bool accessListsKept = true;
    const auto link = [](const fs::path& target, const fs::path& name, uid_t owner) {
        return ::symlink(target.c_str(), name.c_str()) == 0 && ::lchown(name.c_str(), owner, gid_t(-1)) == 0;
    };
    for (const auto& place : places) {
        const fs::path shared = folder / place.kind;
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), place.owner, place.group), 0);
        ASSERT_EQ(::chmod(shared.c_str(), place.mode), 0);
        if (place.byAccessList && !letWriteByAccessList(shared, b->uid))
            accessListsKept = false;
        // Made here and given to their owners: B may not write into every one of these folders,
        // yet a link of B's can stand there (left from when it could, or restored from a copy).
        ASSERT_TRUE(link(privateFile, shared / "tree.orf", b->uid));
        ASSERT_TRUE(link(privateFile, shared / "mine.orf", a->uid));
        ASSERT_TRUE(link("mine.orf", shared / "chain.orf", a->uid));
        ASSERT_TRUE(link("tree.orf", shared / "through-b.orf", a->uid));
        ASSERT_TRUE(link(privateFile, shared / "owners.orf", place.owner));
    }
    const auto steps = [&] {
        for (const auto& place : places) {
            SCOPED_TRACE(place.kind);
            if (place.byAccessList && !accessListsKept)
                continue;
            const fs::path shared = folder / place.kind;
            const Reached refused = place.refused ? Reached{EACCES, {}} : Reached{0, privateFile};
            const struct {
                const char* name;
                Reached reached;
            } cases[] = {
                {"tree.orf", refused},
                {"through-b.orf", refused},
                {"mine.orf", {0, privateFile}},
                {"chain.orf", {0, privateFile}},
                {"owners.orf", {0, privateFile}},
            };
            for (const auto& [name, reached] : cases) {
                SCOPED_TRACE(name);
                const Reached found = walk(shared / name, LinkRule::follow);
                EXPECT_EQ(found.error, reached.error) << std::strerror(found.error);
                EXPECT_EQ(found.file, reached.file);
            }
        }
    };
    EXPECT_TRUE(runInChildProcess(steps, &*a));
    if (!accessListsKept)
        GTEST_SKIP() << "the folders by their mode bits only: this file system keeps no access lists";
}

// A folder on the way that is an automount point (an expired family share under autofs, /net) is
// mounted as the kernel's own walk mounts it, and the file in it found; opened as a path alone it
// would read as an empty folder. Tried without an automounter on the kernel's own automount point
// in a debugfs, each case on a debugfs of its own, in mounts of the test's own.
TEST(WalkedName, AFolderOnTheWayThatIsAnAutomountPointIsMounted)
{
    TemporaryFolder top;
    const fs::path folder = fs::canonical(top.path());
    if (!askInChildProcess([&] { return takeOwnMounts() && mountWithAutomountPoint(folder / "probe"); }))
        GTEST_SKIP() << "needs the superuser and a kernel with debugfs, for an automount point";
    const auto steps = [&] {
        ASSERT_TRUE(takeOwnMounts());
        const auto pointIn = [&](const char* place) { return folder / place / "tracing"; };
        fs::create_symlink(pointIn("through-folder-link"), folder / "share");
        fs::create_symlink(pointIn("through-file-link") / "README", folder / "readme");
        const struct {
            const char* place;  // where its debugfs is mounted
            fs::path name;
        } cases[] = {
            {"in the name", pointIn("in the name") / "README"},
            {"through-folder-link", folder / "share" / "README"},
            {"through-file-link", folder / "readme"},
        };
        for (const auto& [place, name] : cases) {
            SCOPED_TRACE(place);
            ASSERT_TRUE(mountWithAutomountPoint(folder / place));
            const Reached found = walk(name, LinkRule::follow);
            EXPECT_EQ(found.error, 0) << std::strerror(found.error);
            EXPECT_EQ(found.file, pointIn(place) / "README");
            int error = 0;
            const int opened = openToRead(name, error);
            EXPECT_GE(opened, 0) << std::strerror(error);
            if (opened >= 0)
                ::close(opened);
        }
        // As the last part it is reached as it stands; a folder, never a file to read.
        ASSERT_TRUE(mountWithAutomountPoint(folder / "last"));
        EXPECT_EQ(walk(pointIn("last"), LinkRule::follow).file, pointIn("last"));
        int error = 0;
        EXPECT_LT(openToRead(pointIn("last"), error), 0);
        EXPECT_EQ(error, EISDIR);
    };
    EXPECT_TRUE(runInChildProcess(steps));
}
