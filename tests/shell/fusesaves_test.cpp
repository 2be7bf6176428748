// Saving through a FUSE mount, which asks for an open file by its name and hides an open file
// (".fuse_hidden…") before another is renamed over it: bindfs over the test's folder, as sshfs
// answers too.

#include "tests/shell/sharedsavetest.h"

#include "platform/tempfilebeside.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names that were made or moved into a folder since the last call, as the disk beneath a mount
// sees them.
class FolderWatch {
public:
    explicit FolderWatch(const std::filesystem::path& folder)
        : watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(watch); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    std::vector<std::string> namesMade()
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(watch, buffer, sizeof buffer)) > 0)
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0)
                    names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        return names;
    }

private:
    int watch;
};

bool hidesAFile(const std::vector<std::string>& names)
{
    for (const auto& name : names)
        if (name.starts_with(".fuse_hidden"))
            return true;
    return false;
}

} // namespace

// A's family file loaded and saved twice through the mount, while B's 0666 file with an entry for
// C is moved over its name, on the disk beneath or through the mount, before the first save or
// after it, or the file is removed on the disk beneath. As on a local disk the saves hand on what
// A opened, and save a removed file again; the name never stands without a whole file (nothing of
// the data file or its backup is held open when a file is renamed over it), and nothing is left,
// also by a save that fails at its last step.
TEST_F(SharedSaveTest, ThroughAFuseMountASaveHandsOnWhatWasOpenedAndHidesNothing)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto c = outsider();
    const auto family = familyGroup();
    if (!a || !b || !c || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto disk = folder / "disk";
    std::filesystem::create_directory(disk);
    BindfsMount mount(disk, folder / "mount");
    if (!mount.isMounted())
        GTEST_SKIP() << "bindfs cannot mount here";
    const std::string couple = coupleFile();
    const auto beneath = disk / "fam";
    const auto through = folder / "mount" / "fam";
    std::filesystem::create_directory(beneath);
    ASSERT_EQ(::chown(beneath.c_str(), 0, *family), 0);
    ASSERT_EQ(::chmod(beneath.c_str(), 02770), 0);
    const auto tree = beneath / "tree.orf";
    const auto put = beneath / ".x";
    enum class Meanwhile { movedBeneath, movedThrough, removedBeneath };
    const struct {
        const char* kind;
        Meanwhile meanwhile;
        bool afterASave;
        mode_t mode;
    } cases[] = {
        {"B's file moved over it on the disk beneath", Meanwhile::movedBeneath, false, 0640},
        {"B's file moved over it through the mount", Meanwhile::movedThrough, false, 0640},
        {"B's file moved over it on the disk beneath after a save", Meanwhile::movedBeneath, true, 0640},
        {"the file removed on the disk beneath", Meanwhile::removedBeneath, false, 0600},
    };
    FolderWatch watch(beneath);
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        writeWholeFile(tree, couple);
        ASSERT_EQ(::chown(tree.c_str(), a->uid, *family), 0);
        ASSERT_EQ(::chmod(tree.c_str(), place.mode), 0);
        writeWholeFile(put, couple);
        ASSERT_EQ(::chown(put.c_str(), b->uid, *family), 0);
        ASSERT_EQ(::chmod(put.c_str(), 0666), 0);
        setAccessList(put, accessListGranting(0666, c->uid, 6));
        watch.namesMade();
        const auto save = [&](GFileJobs& childJobs) {
            childJobs.saveFile((through / "tree.orf").string());
            waitUntilIdle();
            ASSERT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
        };
        const auto steps = [&](GFileJobs& childJobs) {
            childJobs.openFile((through / "tree.orf").string());
            waitUntilIdle();
            ASSERT_EQ(database.personCount(), 2);
            // A save that fails at its last step hides nothing either.
            TempFileBeside::failStepForTesting(TempFileBeside::Step::rename);
            childJobs.saveFile((through / "tree.orf").string());
            waitUntilIdle();
            TempFileBeside::failStepForTesting(std::nullopt);
            ASSERT_EQ(messenger.shown.size(), 1u);
            messenger.shown.clear();
            if (place.afterASave)
                save(childJobs);
            switch (place.meanwhile) {
            case Meanwhile::movedBeneath:
                ASSERT_EQ(::rename(put.c_str(), tree.c_str()), 0);
                break;
            case Meanwhile::movedThrough:
                ASSERT_EQ(::rename((through / ".x").c_str(), (through / "tree.orf").c_str()), 0);
                break;
            case Meanwhile::removedBeneath:
                ASSERT_EQ(::unlink(tree.c_str()), 0);
                break;
            }
            database.getCurrentPerson()->setName("Saved by A");
            save(childJobs);
            save(childJobs);
        };
        ASSERT_TRUE(inChildProcess(steps, &*a));
        EXPECT_FALSE(hidesAFile(watch.namesMade()));
        struct stat saved {};
        ASSERT_EQ(::stat(tree.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, a->uid);
        EXPECT_EQ(saved.st_gid, *family);
        EXPECT_EQ(saved.st_mode & 07777, place.mode) << std::oct << (saved.st_mode & 07777);
        EXPECT_EQ(accessListOf(tree), "");
        EXPECT_NE(readWholeFile(tree).find("Saved by A"), std::string::npos);
        std::filesystem::remove(put);
        EXPECT_EQ(entriesIn(beneath), 2) << "the file and its backup, nothing beside them";
        for (const auto& made : {tree, beneath / "tree.BAK"})
            std::filesystem::remove(made);
    }
}
