// Saving where families keep their files: folders shared with other users, files shared with a
// group, links another user planted, file systems that refuse some calls, a disk that fills. Tests
// of permissions run their steps as ordinary users, since the superuser passes every check.

#include "tests/shell/sharedsavetest.h"

#include "platform/walkedname.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

// A family folder that every user may write into (1777): the user nobody plants links at the
// backup's name and at a data file's name, pointing at a file of the saving user.
TEST_F(SharedSaveTest, InASharedFolderNoLinkThatAnotherUserPlantedIsFollowed)
{
    if (::geteuid() != 0 || !nobodyId())
        GTEST_SKIP() << "needs the superuser, to plant links as the user nobody";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(shared, std::filesystem::perms(01777));
    const auto precious = folder / "precious.orf";
    writeWholeFile(precious, "the user's other file");
    makeCouple();
    const std::string path = (shared / "tree.orf").string();
    jobs.saveFile(path);
    waitUntilIdle();
    const std::string target = precious.string();
    const std::string backupLink = (shared / "tree.BAK").string();
    const std::string dataLink = (shared / "planted.orf").string();
    ASSERT_TRUE(runAsNobody([&] {
        return ::symlink(target.c_str(), backupLink.c_str()) == 0 && ::symlink(target.c_str(), dataLink.c_str()) == 0;
    }));

    const std::string first = readWholeFile(path);
    database.getCurrentPerson()->setName("Changed");
    databaseModified = 1;
    jobs.saveFile(path);
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(readWholeFile(precious), "the user's other file");
    EXPECT_FALSE(std::filesystem::is_symlink(backupLink));
    EXPECT_EQ(readWholeFile(backupLink), first);
    database.newDatabase();
    jobs.openFile(path);
    waitUntilIdle();
    EXPECT_EQ(database.getCurrentPerson()->getName(), "Changed");

    // Saved under the planted name: refused with the reason, and nothing is written through it;
    // nor is the file it names opened.
    expectSaveAndLoadRefused(jobs, dataLink);
    EXPECT_EQ(readWholeFile(precious), "the user's other file");
    EXPECT_TRUE(std::filesystem::is_symlink(dataLink));
    EXPECT_EQ(database.getCurrentPerson()->getName(), "Changed");
}

// A save that would be refused at its last step is refused before the backup moves: another
// user's data file in a sticky folder, which the rename may not replace. On a file system without
// hard links the older backup would otherwise be lost for a save that never had a chance.
TEST_F(SharedSaveTest, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheBackupMoves)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    if (!a || !b)
        GTEST_SKIP() << "needs the superuser, to act as two users";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::string couple = coupleFile();
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(shared, std::filesystem::perms(01777));
    const auto tree = shared / "tree.orf";
    const auto backup = shared / "tree.BAK";
    writeWholeFile(tree, couple);
    ASSERT_EQ(::chown(tree.c_str(), b->uid, b->gid), 0);
    ASSERT_EQ(::chmod(tree.c_str(), 0666), 0);
    writeWholeFile(backup, "A's older backup");
    ASSERT_EQ(::chown(backup.c_str(), a->uid, a->gid), 0);
    const auto steps = [&](GFileJobs& childJobs) {
        childJobs.openFile(tree.string());
        waitUntilIdle();
        ASSERT_EQ(database.personCount(), 2);
        messenger.files = {""};
        childJobs.saveFile(tree.string());
        waitUntilIdle();
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].text, loadText(2305) + tree.string() + "\n" + loadText(2311));
    };
    EXPECT_TRUE(inChildProcess(steps, &*a, [] { ASSERT_TRUE(refuseRenameFlags({true})) << "no system call filter"; }));
    EXPECT_EQ(readWholeFile(tree), couple);
    EXPECT_EQ(readWholeFile(backup), "A's older backup");
    EXPECT_EQ(entriesIn(shared), 2) << "no temporary file left";
}

// Links deep in a chain, tried as an ordinary user: the user's own link, in one sticky folder or in
// the user's home, names a link that another user put in a second sticky folder or the same one,
// pointing at a private file of the user. Every link of the chain is judged: load, save and save as
// refuse the name, the private file keeps its bytes and nothing of it reaches a backup. A chain of
// the user's own links through the same folders is followed.
TEST_F(SharedSaveTest, NoLoadOrSaveFollowsAChainThroughALinkThatAnotherUserPlanted)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    if (!a || !b)
        GTEST_SKIP() << "needs the superuser, to act as two users";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto first = folder / "first";
    const auto second = folder / "second";
    const auto home = folder / "home";
    for (const auto& shared : {first, second}) {
        std::filesystem::create_directory(shared);
        std::filesystem::permissions(shared, std::filesystem::perms(01777));
    }
    std::filesystem::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), a->uid, a->gid), 0);
    std::filesystem::permissions(home, std::filesystem::perms(0700));
    const auto letters = home / "letters.orf";
    const auto own = home / "family.orf";
    makeCouple();
    jobs.saveFile(own.string());
    waitUntilIdle();
    writeWholeFile(letters, "the user's private letters");
    for (const auto& file : {letters, own}) {
        ASSERT_EQ(::chown(file.c_str(), a->uid, a->gid), 0);
        std::filesystem::permissions(file, std::filesystem::perms(0600));
    }
    const auto link = [](const std::filesystem::path& target, const std::filesystem::path& name) {
        return ::symlink(target.c_str(), name.c_str()) == 0;
    };
    ASSERT_TRUE(runAs(*b, [&] {
        return link(letters, second / "planted.orf") && link(letters, first / "planted.orf");
    }));
    const std::filesystem::path chains[] = {first / "tree.orf", home / "tree.orf", first / "same.orf"};
    ASSERT_TRUE(runAs(*a, [&] {
        return link(second / "planted.orf", chains[0]) && link("../second/planted.orf", chains[1])
            && link("planted.orf", chains[2]) && link(own, second / "own.orf") && link(second / "own.orf", first / "mine.orf");
    }));

    const auto steps = [&](GFileJobs& childJobs) {
        for (const auto& name : chains) {
            SCOPED_TRACE(name.string());
            expectSaveAndLoadRefused(childJobs, name);
        }
        messenger.shown.clear();
        childJobs.openFile((first / "mine.orf").string());
        waitUntilIdle();
        EXPECT_EQ(database.personCount(), 2);
        database.getCurrentPerson()->setName("Saved through the user's own links");
        childJobs.saveFile((first / "mine.orf").string());
        waitUntilIdle();
        EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
    };
    EXPECT_TRUE(inChildProcess(steps, &*a));
    EXPECT_EQ(readWholeFile(letters), "the user's private letters");
    EXPECT_EQ(std::filesystem::status(letters).permissions(), std::filesystem::perms(0600));
    for (const auto& name : chains)
        EXPECT_TRUE(std::filesystem::is_symlink(name)) << name;
    EXPECT_EQ(entriesIn(home), 4) << "letters.orf, family.orf, its backup and the link, nothing beside them";
    EXPECT_FALSE(std::filesystem::exists(first / "tree.BAK"));
    EXPECT_FALSE(std::filesystem::exists(first / "same.BAK"));
    EXPECT_FALSE(std::filesystem::exists(first / "mine.BAK"));
    EXPECT_NE(readWholeFile(own).find("Saved through the user's own links"), std::string::npos);
    EXPECT_EQ(readWholeFile(home / "family.BAK").substr(0, 4), "TREE");
}

// A link that another member of the family placed in the family's own folder (root's, in the
// family's group, mode 0770, 2770 or 1770), pointing at a private file of the user: saving another
// file under its name, with the backup or without, save as and opening it are refused with the
// reason a sticky world-writable folder gives; the private file keeps its bytes and no backup of it
// appears where the family reads it. The user's own link in the same folder is followed.
TEST_F(SharedSaveTest, ALinkThatAnotherMemberPlacedInTheFamilysFolderIsNotFollowed)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto family = familyGroup();
    if (!a || !b || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto home = folder / "p";
    std::filesystem::create_directory(home);
    const auto privateFile = home / "private.orf";
    const auto own = home / "own.orf";
    makeCouple();
    jobs.saveFile(own.string());
    waitUntilIdle();
    writeWholeFile(privateFile, "A's private file");
    for (const auto& made : {home, privateFile, own})
        ASSERT_EQ(::chown(made.c_str(), a->uid, a->gid), 0);
    std::filesystem::permissions(home, std::filesystem::perms(0700));
    for (const mode_t mode : {0770, 02770, 01770}) {
        std::ostringstream kind;
        kind << "fam-" << std::oct << mode;
        SCOPED_TRACE(kind.str());
        const auto fam = folder / kind.str();
        std::filesystem::create_directory(fam);
        ASSERT_EQ(::chown(fam.c_str(), 0, *family), 0);
        ASSERT_EQ(::chmod(fam.c_str(), mode), 0);
        const auto tree = fam / "tree.orf";
        const auto mine = fam / "mine.orf";
        ASSERT_TRUE(runAs(*b, [&] { return ::symlink(privateFile.c_str(), tree.c_str()) == 0; }));
        ASSERT_TRUE(runAs(*a, [&] { return ::symlink(own.c_str(), mine.c_str()) == 0; }));
        const auto steps = [&](GFileJobs& childJobs) {
            childJobs.openFile(own.string());
            waitUntilIdle();
            ASSERT_EQ(database.personCount(), 2);
            for (const int backups : {0, 1}) {
                SCOPED_TRACE(backups ? "with backups" : "without backups");
                setBackupOnSave(backups);
                expectSaveAndLoadRefused(childJobs, tree);
            }

            messenger.shown.clear();
            childJobs.openFile(mine.string());
            waitUntilIdle();
            database.getCurrentPerson()->setName(kind.str());
            childJobs.saveFile(mine.string());
            waitUntilIdle();
            EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
        };
        EXPECT_TRUE(inChildProcess(steps, &*a));
        EXPECT_EQ(readWholeFile(privateFile), "A's private file");
        EXPECT_TRUE(std::filesystem::is_symlink(tree));
        EXPECT_TRUE(std::filesystem::is_symlink(mine));
        EXPECT_EQ(entriesIn(fam), 2) << "no backup and no temporary file in the family's folder";
        EXPECT_NE(readWholeFile(own).find(kind.str()), std::string::npos);
    }
}

// The family's folder reached through a network mount (sshfs), which judges a name from what it has
// cached while its server follows a link when it opens the name: B puts a link to A's private file
// at the data file's name after the judging. Stood in for by an opener that puts the link there
// for each open that reaches a server (not one that opens the name as a path alone, which stays
// with the mount) and follows it. A's save with the backup on is refused with the no-permission
// text and leaves no copy of the private file where the family reads it, as is A's load; where
// the file whose access is handed on is opened that way too, the save is refused before anything
// is written.
TEST_F(SharedSaveTest, AFileThatAServerOpensAfterALinkWasSwappedInIsRefused)
{
    const auto a = familyMember(0);
    const auto family = familyGroup();
    if (!a || !family)
        GTEST_SKIP() << "needs the superuser, to act as a member of a family";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto home = folder / "p";
    const auto fam = folder / "fam";
    std::filesystem::create_directory(home);
    std::filesystem::create_directory(fam);
    const auto privateFile = home / "private.orf";
    const auto tree = fam / "tree.orf";
    const auto backup = fam / "tree.BAK";
    writeWholeFile(privateFile, "A's private file");
    const std::string couple = coupleFile();
    writeWholeFile(tree, couple);
    for (const auto& made : {home, privateFile, tree})
        ASSERT_EQ(::chown(made.c_str(), a->uid, made == tree ? *family : a->gid), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(tree.c_str(), 0660), 0);
    ASSERT_EQ(::chown(fam.c_str(), 0, *family), 0);
    ASSERT_EQ(::chmod(fam.c_str(), 0770), 0);
    const struct {
        const char* kind;
        bool pathOpensToo;
        std::string saveText;
    } cases[] = {
        {"opened to read", false, loadText(2304) + tree.string() + "\n" + loadText(2316)},
        {"every open", true, loadText(2304) + tree.string() + "\n" + loadText(2316)},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        const auto steps = [&](GFileJobs& childJobs) {
            childJobs.openFile(tree.string());
            waitUntilIdle();
            ASSERT_EQ(database.personCount(), 2);
            openEntriesForTesting([&](int at, const char* entry, int flags) {
                if (std::string_view(entry) != "tree.orf" || ((flags & O_PATH) && !place.pathOpensToo))
                    return ::openat(at, entry, flags);
                const auto aside = fam / "aside";
                std::filesystem::rename(tree, aside);
                std::filesystem::create_symlink(privateFile, tree);
                const int opened = ::openat(at, entry, flags & ~O_NOFOLLOW);
                std::filesystem::remove(tree);
                std::filesystem::rename(aside, tree);
                return opened;
            });
            setBackupOnSave(1);
            messenger.shown.clear();
            database.getCurrentPerson()->setName("Changed");
            databaseModified = 1;
            messenger.files = {""};
            childJobs.saveFile(tree.string());
            waitUntilIdle();
            ASSERT_EQ(messenger.shown.size(), 1u);
            EXPECT_EQ(messenger.shown[0].text, place.saveText);
            messenger.shown.clear();
            childJobs.openFile(tree.string());
            waitUntilIdle();
            ASSERT_EQ(messenger.shown.size(), 1u);
            EXPECT_EQ(messenger.shown[0].text, loadText(2300) + tree.string() + "\n" + loadText(2316));
            openEntriesForTesting({});
        };
        EXPECT_TRUE(inChildProcess(steps, &*a));
        EXPECT_EQ(readWholeFile(tree), couple);
        EXPECT_FALSE(std::filesystem::exists(backup));
        EXPECT_EQ(entriesIn(fam), 1) << "nothing beside the data file";
    }
}

// In a rootless container, whose user namespace maps a few user numbers only, the test users cannot
// be become: they are not offered, and the tests that act as them skip instead of failing. Tried
// in a user namespace of the test's own that maps the superuser alone.
TEST_F(SharedSaveTest, TestUsersThatTheUserNamespaceDoesNotMapAreNotOffered)
{
    if (!familyMember(0) || !nobodyId())
        GTEST_SKIP() << "needs the superuser, to act as two users of a group";
    const auto mapOnlyTheSuperuser = [] {
        const std::string user = std::to_string(::geteuid());
        const std::string group = std::to_string(::getegid());
        const auto put = [](const char* file, const std::string& text) {
            const int opened = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool written = opened >= 0 && ::write(opened, text.data(), text.size()) == ssize_t(text.size());
            if (opened >= 0)
                ::close(opened);
            return written;
        };
        return ::unshare(CLONE_NEWUSER) == 0 && put("/proc/self/setgroups", "deny")
            && put("/proc/self/uid_map", "0 " + user + " 1") && put("/proc/self/gid_map", "0 " + group + " 1");
    };
    if (!askInChildProcess(mapOnlyTheSuperuser))
        GTEST_SKIP() << "needs user namespaces";
    EXPECT_TRUE(askInChildProcess([&] {
        return mapOnlyTheSuperuser() && ::geteuid() == 0 && !familyMember(0) && !familyMember(1) && !outsider()
            && !familyGroup() && !nobodyId();
    }));
}

// The user's own link in a folder that everyone may write into (1777), to the user's data file in a
// private 0700 folder: the backup sits beside that file, where the private folder guards it, and
// nothing of it reaches the shared folder.
TEST_F(SharedSaveTest, TheBackupOfAFileReachedThroughALinkSitsBesideThatFile)
{
    const auto a = familyMember(0);
    if (!a)
        GTEST_SKIP() << "needs the superuser, to act as an ordinary user";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(shared, std::filesystem::perms(01777));
    const auto ol = folder / "ol";
    std::filesystem::create_directory(ol);
    const auto family = ol / "family.orf";
    makeCouple();
    jobs.saveFile(family.string());
    waitUntilIdle();
    const std::string before = readWholeFile(family);
    for (const auto& made : {ol, family})
        ASSERT_EQ(::chown(made.c_str(), a->uid, a->gid), 0);
    std::filesystem::permissions(ol, std::filesystem::perms(0700));
    std::filesystem::permissions(family, std::filesystem::perms(0644));
    const auto link = shared / "family.orf";
    ASSERT_TRUE(runAs(*a, [&] { return ::symlink(family.c_str(), link.c_str()) == 0; }));
    const auto steps = [&](GFileJobs& childJobs) {
        childJobs.openFile(link.string());
        waitUntilIdle();
        database.getCurrentPerson()->setName("Saved through the link");
        childJobs.saveFile(link.string());
        waitUntilIdle();
        EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
    };
    EXPECT_TRUE(inChildProcess(steps, &*a));
    EXPECT_NE(readWholeFile(family).find("Saved through the link"), std::string::npos);
    EXPECT_EQ(readWholeFile(ol / "family.BAK"), before);
    EXPECT_EQ(std::filesystem::status(ol / "family.BAK").permissions(), std::filesystem::perms(0644));
    EXPECT_EQ(entriesIn(shared), 1) << "only the link";
}

// Another user's link, file or folder at the backup's name in a shared sticky folder, which only
// that user or the folder's owner may replace: as an ordinary user every save would fail on it. The
// data file is saved, save after save, without a backup; the entry stays as it is; the user is told
// what is in the way and what to do. Once it is gone, the backup is made again.
TEST_F(SharedSaveTest, AnotherUsersEntryAtTheBackupsNameIsLeftAndTheDataFileSavedWithAWarning)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    if (!a || !b)
        GTEST_SKIP() << "needs the superuser, to act as two users";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto letters = folder / "letters.orf";
    writeWholeFile(letters, "the user's private letters");
    ASSERT_EQ(::chown(letters.c_str(), a->uid, a->gid), 0);
    const struct {
        const char* kind;
        const char* called;  // in the warning
        std::function<bool(const std::filesystem::path&)> put;
    } entries[] = {
        {"link", "file or link", [&](const std::filesystem::path& at) { return ::symlink(letters.c_str(), at.c_str()) == 0; }},
        {"file", "file or link", [](const std::filesystem::path& at) {
             writeWholeFile(at, "another user's notes");
             return std::filesystem::exists(at);
         }},
        {"folder", "folder", [](const std::filesystem::path& at) { return ::mkdir(at.c_str(), 0755) == 0; }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.kind);
        const auto shared = folder / entry.kind;
        std::filesystem::create_directory(shared);
        std::filesystem::permissions(shared, std::filesystem::perms(01777));
        const auto path = shared / "tree.orf";
        const auto backup = shared / "tree.BAK";
        ASSERT_TRUE(runAs(*b, [&] { return entry.put(backup); }));
        const auto held = std::filesystem::symlink_status(backup);
        const auto steps = [&](GFileJobs& childJobs) {
            makeCouple();
            for (const char* name : {"Ahlgren", "Berg", "Carlsson"}) {
                SCOPED_TRACE(name);
                messenger.shown.clear();
                database.getCurrentPerson()->setName(name);
                databaseModified = 1;
                childJobs.saveFile(path.string());
                waitUntilIdle();
                EXPECT_FALSE(databaseModified);
                EXPECT_EQ(getCurrentFileName(), path.string());
                if (std::string(name) == "Ahlgren") {
                    EXPECT_TRUE(messenger.shown.empty()) << "nothing to back up yet";
                    continue;
                }
                ASSERT_EQ(messenger.shown.size(), 1u);
                EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::warning);
                EXPECT_EQ(messenger.shown[0].text,
                          std::string("The data were saved, but no backup copy was made, because another user's ")
                              + entry.called + " has its name: " + backup.string() + "\nIt belongs to the user "
                              + b->name + ". In this shared folder only that user or the owner of the folder may "
                                          "remove it: ask them to, or save the data file under another name.");
                EXPECT_NE(readWholeFile(path).find(name), std::string::npos) << "the data file is saved";
            }
        };
        EXPECT_TRUE(inChildProcess(steps, &*a));
        EXPECT_EQ(std::filesystem::symlink_status(backup).type(), held.type());
        EXPECT_EQ(readWholeFile(letters), "the user's private letters");
        EXPECT_EQ(entriesIn(shared), 2) << "no temporary file left";

        // The other user removes it: the next save makes the backup.
        ASSERT_TRUE(runAs(*b, [&] { return std::filesystem::remove(backup); }));
        const auto again = [&](GFileJobs& childJobs) {
            childJobs.openFile(path.string());
            waitUntilIdle();
            childJobs.saveFile(path.string());
            waitUntilIdle();
            EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
        };
        EXPECT_TRUE(inChildProcess(again, &*a));
        EXPECT_EQ(readWholeFile(backup), readWholeFile(path));
    }
}

// The NFS and 9p clients and many FUSE file systems refuse every rename flag, some also hard links
// and sync: the first save of a file, the later ones and a save as still save with their backup,
// and a save refused at its last step leaves the data file and the newest backup.
TEST_F(SharedSaveTest, AFileSystemThatRefusesRenameFlagsSavesWithTheBackup)
{
    const struct {
        const char* refused;
        RefusedCalls also;
    } cases[] = {{"rename flags", {}}, {"rename flags, hard links and sync", {true, true}}};
    const bool refusableAtLastStep = ImmutableFile::possibleIn(folder.path());
    for (const auto& [refused, also] : cases) {
        SCOPED_TRACE(refused);
        TemporaryFolder place;
        const auto path = place / "family.orf";
        const auto backup = place / "family.BAK";
        const auto steps = [&, also = also](GFileJobs& childJobs) {
            makeCouple();
            std::vector<std::string> saved;
            for (const char* name : {"Ahlgren", "Berg", "Carlsson"}) {
                database.getCurrentPerson()->setName(name);
                childJobs.saveFile(path.string());
                waitUntilIdle();
                saved.push_back(readWholeFile(path));
            }
            EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
            EXPECT_EQ(readWholeFile(backup), saved[1]);
            messenger.files = {(place / "other.orf").string()};
            childJobs.saveFile("");
            waitUntilIdle();
            childJobs.saveFile((place / "other.orf").string());
            waitUntilIdle();
            EXPECT_TRUE(messenger.shown.empty());
            EXPECT_EQ(readWholeFile(place / "other.BAK"), saved[2]);

            // Refused at the last step: the older backup comes back where a hard link kept it;
            // otherwise the backup is the copy of the data file as it still is, and the message
            // says so.
            if (!refusableAtLastStep)
                return;
            ImmutableFile immutable(path);
            ASSERT_TRUE(immutable.isSet());
            databaseModified = 1;
            childJobs.saveFile(path.string());
            waitUntilIdle();
            ASSERT_EQ(messenger.shown.size(), 1u);
            const std::string refusal = loadText(2304) + path.string() + "\n" + loadText(2311);
            EXPECT_EQ(messenger.shown[0].text,
                      also.links ? refusal + "\n" + loadText(2321) + backup.string() : refusal);
            EXPECT_EQ(readWholeFile(path), saved[2]);
            EXPECT_EQ(readWholeFile(backup), also.links ? saved[2] : saved[1]);
        };
        EXPECT_TRUE(inChildProcess(steps, nullptr, [&, also = also] { ASSERT_TRUE(refuseRenameFlags(also)) << "no system call filter"; }));
        EXPECT_EQ(entriesIn(place.path()), 4) << "no temporary file left";
    }
    if (!refusableAtLastStep)
        GTEST_SKIP() << "a save refused at its last step: this file system or user cannot make a file immutable";
}

// A real full disk, not a failure injected after the writing: the new data fill it while they are
// written, and the message says so; the data file and its backup stay as they were.
TEST_F(SharedSaveTest, ADiskThatFillsWhileTheDataAreWrittenIsNamedAsFull)
{
    const auto mounted = folder / "disk";
    SmallFileSystem disk(mounted, 256 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "needs the superuser, to mount a small file system";
    makeCouple();
    const std::string path = (mounted / "family.orf").string();
    jobs.saveFile(path);
    waitUntilIdle();
    jobs.saveFile(path);
    waitUntilIdle();
    ASSERT_TRUE(messenger.shown.empty());
    const std::string before = readWholeFile(path);
    const std::string backup = readWholeFile(mounted / "family.BAK");
    fillFileSystem(mounted);
    database.getCurrentPerson()->setName("Changed");
    databaseModified = 1;
    jobs.saveFile(path);
    waitUntilIdle();
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].text, loadText(2304) + path + "\n" + loadText(2313));
    EXPECT_EQ(readWholeFile(path), before);
    EXPECT_EQ(readWholeFile(mounted / "family.BAK"), backup);
    EXPECT_TRUE(databaseModified);
    EXPECT_EQ(entriesIn(mounted), 3) << "the data file, its backup and the filler";
}
