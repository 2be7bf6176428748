// Saving where families keep their files: folders shared with other users, files shared with a
// group, links another user planted, file systems that refuse some calls, a disk that fills. Tests
// of permissions run their steps as ordinary users, since the superuser passes every check.

#include "tests/shell/filejobstest.h"

#include "platform/accesshandover.h"
#include "platform/tempfilebeside.h"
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

namespace {

class SharedSaveTest : public FileJobsTest {
protected:
    // Saves, saves as and opens `name` with `childJobs`: each is refused with the reason that a
    // link another user placed gives, nothing is written and nothing read.
    void expectSaveAndLoadRefused(GFileJobs& childJobs, const std::filesystem::path& name)
    {
        messenger.shown.clear();
        messenger.files = {""};
        childJobs.saveFile(name.string());
        waitUntilIdle();
        messenger.files = {name.string(), ""};
        childJobs.saveFile("");  // save as
        waitUntilIdle();
        messenger.files = {""};
        childJobs.openFile(name.string());
        waitUntilIdle();
        ASSERT_EQ(messenger.shown.size(), 3u);
        EXPECT_EQ(messenger.shown[0].text, loadText(2305) + name.string() + "\n" + loadText(2311));
        EXPECT_EQ(messenger.shown[1].text, loadText(2305) + name.string() + "\n" + loadText(2311));
        EXPECT_EQ(messenger.shown[2].text, loadText(2300) + name.string() + "\n" + loadText(2316));
    }

    // Whether `user` may open `file` with `flags`.
    static bool opens(const TestUser& user, const std::filesystem::path& file, int flags)
    {
        return runAs(user, [&] {
            const int opened = ::open(file.c_str(), flags | O_CLOEXEC);
            return opened >= 0 && ::close(opened) == 0;
        });
    }

    // `saver` opens `path`, names the current person "Saved by <saver>" and saves, on a file system
    // that refuses `refused`: the save shows `message`, or nothing when it is empty.
    bool openAndSave(const TestUser& saver, const std::filesystem::path& path, const std::string& message,
                     RefusedCalls refused = {})
    {
        return inChildProcess(
            [&](GFileJobs& childJobs) {
                childJobs.openFile(path.string());
                waitUntilIdle();
                ASSERT_EQ(database.personCount(), 2);
                database.getCurrentPerson()->setName("Saved by " + saver.name);
                childJobs.saveFile(path.string());
                waitUntilIdle();
                if (message.empty()) {
                    EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
                } else {
                    ASSERT_EQ(messenger.shown.size(), 1u);
                    EXPECT_EQ(messenger.shown[0].text, message);
                }
            },
            &saver, [&] { ASSERT_TRUE(refuseRenameFlags(refused)) << "no system call filter"; });
    }

    // Whether the file system of the test's folder keeps access lists.
    bool keepsAccessLists(uid_t user)
    {
        writeWholeFile(folder / "probe", "");
        const bool kept = setAccessList(folder / "probe", accessListGranting(0600, user, 6));
        std::filesystem::remove(folder / "probe");
        return kept;
    }

    // The family's folder "fam": root's, in the family's group, of `mode`.
    std::filesystem::path familyFolder(gid_t family, mode_t mode)
    {
        const auto fam = folder / "fam";
        std::filesystem::create_directory(fam);
        EXPECT_EQ(::chown(fam.c_str(), 0, family), 0);
        EXPECT_EQ(::chmod(fam.c_str(), mode), 0);
        return fam;
    }

    // Makes the couple and answers the bytes of its data file.
    std::string coupleFile()
    {
        makeCouple();
        std::ostringstream out;
        out << GMankind::magic;
        database.writeFile(out);
        return out.str();
    }
};

} // namespace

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

// What a save hands on, tried as two ordinary users of a family with a group of their own: the new
// file and the backup take the data file's group and permission bits, so that every member keeps
// the access the file gave and nobody gains any. Where the saving user may not give a file the
// data file's group (not a member), the file's own group may do no more than everyone may, and the
// data file's group keeps its rights through an entry of the access list that names it.
TEST_F(SharedSaveTest, TheNewFileAndTheBackupTakeTheDataFilesGroupAndPermissions)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto family = familyGroup();
    if (!a || !b || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::string couple = coupleFile();
    const struct {
        const char* kind;
        mode_t folderMode;
        gid_t folderGroup;
        const TestUser& owner;
        gid_t group;
        mode_t mode;
        const char* olderBackup;  // its mode, when there is one
        const TestUser& saver;
        gid_t savedGroup;
        mode_t savedMode;
        bool otherReads;          // the other member reads the saved file and its backup
    } cases[] = {
        {"group-shared, in the family's 0770 folder", 0770, *family, *a, *family, 0660, nullptr, *a, *family, 0660, true},
        {"group-shared, saved by the other member", 0770, *family, *a, *family, 0660, nullptr, *b, *family, 0660, true},
        {"group-shared, in a sticky 1777 folder", 01777, 0, *a, *family, 0640, "0644", *a, *family, 0640, true},
        {"private, in a sticky 1777 folder", 01777, 0, *a, a->gid, 0600, nullptr, *a, a->gid, 0600, false},
        {"private, over an older 0644 backup", 01777, 0, *a, a->gid, 0600, "0644", *a, a->gid, 0600, false},
        // The group keeps its rights by an entry that names it (group:B:rw-; the mask in the bits).
        {"in a group its owner is not in", 0777, 0, *a, b->gid, 0664, nullptr, *a, a->gid, 0664, true},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        const auto shared = folder / place.kind;
        std::filesystem::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), 0, place.folderGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), place.folderMode), 0);
        const auto path = shared / "tree.orf";
        const auto backup = shared / "tree.BAK";
        writeWholeFile(path, couple);
        ASSERT_EQ(::chown(path.c_str(), place.owner.uid, place.group), 0);
        ASSERT_EQ(::chmod(path.c_str(), place.mode), 0);
        if (place.olderBackup) {
            writeWholeFile(backup, "older backup");
            ASSERT_EQ(::chown(backup.c_str(), place.owner.uid, place.owner.gid), 0);
            ASSERT_EQ(::chmod(backup.c_str(), mode_t(std::stoi(place.olderBackup, nullptr, 8))), 0);
        }
        const auto save = [&](GFileJobs& childJobs) {
            childJobs.openFile(path.string());
            waitUntilIdle();
            ASSERT_EQ(database.personCount(), 2);
            database.getCurrentPerson()->setName(place.saver.name);
            childJobs.saveFile(path.string());
            waitUntilIdle();
            EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
        };
        ASSERT_TRUE(inChildProcess(save, &place.saver));
        for (const auto& file : {path, backup}) {
            SCOPED_TRACE(file.filename().string());
            struct stat saved {};
            ASSERT_EQ(::stat(file.c_str(), &saved), 0);
            EXPECT_EQ(saved.st_uid, place.saver.uid);
            EXPECT_EQ(saved.st_gid, place.savedGroup);
            EXPECT_EQ(saved.st_mode & 07777, place.savedMode) << std::oct << (saved.st_mode & 07777);
        }
        EXPECT_EQ(readWholeFile(backup), couple);

        // The other member opens both with the real load job: as the data file let them, no more.
        const TestUser& other = &place.saver == &*a ? *b : *a;
        const auto load = [&](GFileJobs& childJobs) {
            for (const auto& file : {path, backup}) {
                SCOPED_TRACE(file.filename().string());
                messenger.shown.clear();
                database.newDatabase();
                childJobs.openFile(file.string());
                waitUntilIdle();
                if (place.otherReads) {
                    EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
                    EXPECT_EQ(database.personCount(), 2);
                } else {
                    ASSERT_EQ(messenger.shown.size(), 1u);
                    EXPECT_EQ(messenger.shown[0].text, loadText(2300) + file.string() + "\n" + loadText(2316));
                }
            }
        };
        EXPECT_TRUE(inChildProcess(load, &other));
    }
}

// An access list, tried as two members of a family and a user outside it: A's file is private
// (0600) in the family's group, and its list lets C read and write it. A's save hands the list on
// to the new file and to the backup: C may still read and write the file, B reads neither. Where A
// may not give the file its group, the list's entry for the group the file gets grants no more than
// everyone. Where the file system takes no list, nothing is saved and the message says why; a file
// without a list saves there as anywhere.
TEST_F(SharedSaveTest, AnAccessListIsHandedOnToTheNewFileAndTheBackupOrNothingIsSaved)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto c = outsider();
    const auto family = familyGroup();
    if (!a || !b || !c || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group and one outside it";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    if (!keepsAccessLists(c->uid))
        GTEST_SKIP() << "this file system keeps no access lists";
    const std::string couple = coupleFile();
    const auto place = [&](const std::string& name, gid_t group, mode_t mode, const std::string& list) {
        const auto shared = folder / name;
        std::filesystem::create_directory(shared);
        EXPECT_EQ(::chown(shared.c_str(), 0, *family), 0);
        EXPECT_EQ(::chmod(shared.c_str(), 02775), 0);
        const auto path = shared / "tree.orf";
        writeWholeFile(path, couple);
        EXPECT_EQ(::chown(path.c_str(), a->uid, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        if (!list.empty()) {
            EXPECT_TRUE(setAccessList(path, list));
        }
        return path;
    };
    // A's save, and the message it shows, if any.
    const auto save = [&](const std::filesystem::path& path, const std::string& message, RefusedCalls refused = {}) {
        return openAndSave(*a, path, message, refused);
    };
    const std::string savedByA = "Saved by " + a->name;
    const std::string listForC = accessListGranting(0600, c->uid, 6);

    // The family's file with C's entry: handed on whole, and to nobody else.
    const auto kept = place("kept", *family, 0600, listForC);
    if (!opens(*c, kept, O_RDWR) || opens(*b, kept, O_RDONLY))
        GTEST_SKIP() << "this file system keeps access lists but does not act on them (FUSE without them)";
    ASSERT_TRUE(save(kept, ""));
    for (const auto& file : {kept, std::filesystem::path(kept).replace_extension("BAK")}) {
        SCOPED_TRACE(file.filename().string());
        struct stat saved {};
        ASSERT_EQ(::stat(file.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_gid, *family);
        EXPECT_EQ(saved.st_mode & 07777, 0660u) << std::oct << (saved.st_mode & 07777) << ": the list's mask";
        EXPECT_EQ(accessListOf(file), listForC);
        EXPECT_TRUE(opens(*c, file, O_RDWR));
        EXPECT_FALSE(opens(*b, file, O_RDONLY));
    }
    EXPECT_NE(readWholeFile(kept).find(savedByA), std::string::npos);

    // In B's group, which A is not in: the group the file gets may do what everyone may (nothing),
    // and B's group keeps reading and writing it through an entry that names it.
    const auto otherGroup = place("other group", b->gid, 0600, accessListGranting(0660, c->uid, 6));
    ASSERT_TRUE(save(otherGroup, ""));
    std::string listForCAndBsGroup = listForC;
    const char groupEntry[8] = {8, 0, 6, 0, char(b->gid & 0xff), char(b->gid >> 8 & 0xff), char(b->gid >> 16 & 0xff),
                                char(b->gid >> 24)};
    listForCAndBsGroup.insert(4 + 3 * 8, groupEntry, 8);  // after the file's own group, before the mask
    for (const auto& file : {otherGroup, std::filesystem::path(otherGroup).replace_extension("BAK")}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0660));
        EXPECT_EQ(accessListOf(file), listForCAndBsGroup);
        EXPECT_TRUE(opens(*c, file, O_RDWR));
        EXPECT_TRUE(opens(*b, file, O_RDWR));
    }

    // A file system that takes no list: the file keeps its list, nothing is saved, and the message
    // says why. A file without a list is saved there.
    const auto refused = place("refused", *family, 0600, listForC);
    writeWholeFile(refused.parent_path() / "tree.BAK", "older backup");
    const auto plain = place("plain", *family, 0640, "");
    EXPECT_TRUE(save(refused, loadText(2305) + refused.string() + "\n" + loadText(2320), {false, false, true}));
    EXPECT_EQ(readWholeFile(refused), couple);
    EXPECT_EQ(accessListOf(refused), listForC);
    EXPECT_EQ(readWholeFile(refused.parent_path() / "tree.BAK"), "older backup");
    EXPECT_EQ(entriesIn(refused.parent_path()), 2) << "no temporary file left";
    // Also where the mount shows lists but refuses every change of them (bindfs --xattr-ro).
    for (const int refusal : {EOPNOTSUPP, EACCES}) {
        writeWholeFile(plain, couple);
        EXPECT_TRUE(save(plain, "", {false, false, true, refusal})) << refusal;
        EXPECT_NE(readWholeFile(plain).find(savedByA), std::string::npos);
        EXPECT_EQ(std::filesystem::status(plain).permissions(), std::filesystem::perms(0640));
        EXPECT_EQ(accessListOf(plain), "");
    }
}

// Another user's save, tried as the file's owner A, a user C whom its access list lets read and
// write it, and a member B of the family: the new file and the backup are C's, and A still reads
// and writes both, through an entry that names A; B gains nothing, and C keeps what C had when A
// saves again. Where the file system cannot keep such an entry, nothing is saved, and the message
// says why.
TEST_F(SharedSaveTest, TheOwnerKeepsTheirAccessWhenAnotherUserSaves)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto c = outsider();
    if (!a || !b || !c)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group and one outside it";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto home = folder / "a";
    std::filesystem::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), a->uid, a->gid), 0);
    if (!setAccessList(home, accessListGranting(0755, c->uid, 7)))
        GTEST_SKIP() << "this file system keeps no access lists";
    const std::string couple = coupleFile();
    const auto tree = home / "tree.orf";
    const auto backup = home / "tree.BAK";
    const auto shared = home / "shared.orf";
    for (const auto& file : {tree, shared}) {
        writeWholeFile(file, couple);
        ASSERT_EQ(::chown(file.c_str(), a->uid, file == tree ? a->gid : c->gid), 0);
    }
    ASSERT_EQ(::chmod(tree.c_str(), 0600), 0);
    ASSERT_TRUE(setAccessList(tree, accessListGranting(0600, c->uid, 6)));
    ASSERT_EQ(::chmod(shared.c_str(), 0660), 0);  // C may write it as a member of its group
    ASSERT_TRUE(openAndSave(*c, tree, ""));
    for (const auto& file : {tree, backup}) {
        SCOPED_TRACE(file.filename().string());
        struct stat saved {};
        ASSERT_EQ(::stat(file.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, c->uid);
        EXPECT_TRUE(opens(*a, file, O_RDWR));
        EXPECT_TRUE(opens(*c, file, O_RDWR));
        EXPECT_FALSE(opens(*b, file, O_RDONLY));
    }
    EXPECT_NE(readWholeFile(tree).find("Saved by " + c->name), std::string::npos);
    EXPECT_EQ(readWholeFile(backup), couple);

    ASSERT_TRUE(openAndSave(*a, tree, ""));
    EXPECT_NE(readWholeFile(tree).find("Saved by " + a->name), std::string::npos);
    for (const auto& file : {tree, backup}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_TRUE(opens(*a, file, O_RDWR));
        EXPECT_TRUE(opens(*c, file, O_RDWR));
        EXPECT_FALSE(opens(*b, file, O_RDONLY));
    }

    // A file system without access lists: C's save of A's file would shut A out.
    EXPECT_TRUE(openAndSave(*c, shared, loadText(2305) + shared.string() + "\n" + loadText(2322), {false, false, true}));
    EXPECT_EQ(readWholeFile(shared), couple);
    struct stat kept {};
    ASSERT_EQ(::stat(shared.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_uid, a->uid);
    EXPECT_EQ(entriesIn(home), 3) << "no temporary file left";
}

// In a family's folder without the sticky bit any member may put a file at the data file's name, or
// remove it, between the load and the save. The save hands on the access of the file the user
// opened, as it is now: not that of another member's wider file moved there, nor of a file of the
// user's own made there (on ext4 often with the freed inode number), nor the umask's where nothing
// is there. A Save As that failed in between changes none of that.
TEST_F(SharedSaveTest, WhatASaveHandsOnIsTheAccessOfTheFileTheUserOpened)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto c = outsider();
    const auto family = familyGroup();
    if (!a || !b || !c || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::string couple = coupleFile();
    const auto fam = familyFolder(*family, 02770);
    const auto tree = fam / "tree.orf";
    const auto other = fam / "other.orf";
    const auto put = fam / ".x";
    const std::string wideList = accessListGranting(0666, c->uid, 7);
    enum class Meanwhile { anothersFileMovedThere, ownFileMadeThere, removed, failedSaveAs };
    const struct {
        const char* kind;
        Meanwhile meanwhile;
        mode_t mode;
    } cases[] = {
        {"another member's file moved there", Meanwhile::anothersFileMovedThere, 0640},
        {"a file of the user's own made there", Meanwhile::ownFileMadeThere, 0640},
        {"the file removed", Meanwhile::removed, 0600},
        {"a Save As over another file that failed", Meanwhile::failedSaveAs, 0640},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        writeWholeFile(tree, couple);
        ASSERT_EQ(::chown(tree.c_str(), a->uid, *family), 0);
        ASSERT_EQ(::chmod(tree.c_str(), place.mode), 0);
        writeWholeFile(put, couple);
        ASSERT_EQ(::chown(put.c_str(), b->uid, *family), 0);
        ASSERT_EQ(::chmod(put.c_str(), 0666), 0);
        const bool listed = setAccessList(put, wideList);
        std::filesystem::copy_file(put, other, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(::chown(other.c_str(), b->uid, *family), 0);
        ASSERT_EQ(::chmod(other.c_str(), 0666), 0);
        const auto steps = [&](GFileJobs& childJobs) {
            childJobs.openFile(tree.string());
            waitUntilIdle();
            ASSERT_EQ(database.personCount(), 2);
            switch (place.meanwhile) {
            case Meanwhile::anothersFileMovedThere:
                ASSERT_EQ(::rename(put.c_str(), tree.c_str()), 0);
                break;
            case Meanwhile::ownFileMadeThere:
                ASSERT_EQ(::unlink(tree.c_str()), 0);
                writeWholeFile(tree, couple);
                ASSERT_EQ(::chmod(tree.c_str(), 0666), 0);
                if (listed) {
                    ASSERT_TRUE(setAccessList(tree, wideList));
                }
                break;
            case Meanwhile::removed:
                ASSERT_EQ(::unlink(tree.c_str()), 0);
                break;
            case Meanwhile::failedSaveAs:
                TempFileBeside::failStepForTesting(TempFileBeside::Step::write, ENOSPC);
                childJobs.saveFile(other.string());
                waitUntilIdle();
                TempFileBeside::failStepForTesting(std::nullopt);
                ASSERT_EQ(messenger.shown.size(), 1u);
                messenger.shown.clear();
                ASSERT_EQ(::rename(put.c_str(), tree.c_str()), 0);
                break;
            }
            database.getCurrentPerson()->setName("Saved by A");
            childJobs.saveFile(tree.string());
            waitUntilIdle();
            EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
        };
        ASSERT_TRUE(inChildProcess(steps, &*a));
        struct stat saved {};
        ASSERT_EQ(::stat(tree.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, a->uid);
        EXPECT_EQ(saved.st_gid, *family);
        EXPECT_EQ(saved.st_mode & 07777, place.mode) << std::oct << (saved.st_mode & 07777);
        EXPECT_EQ(accessListOf(tree), "");
        EXPECT_NE(readWholeFile(tree).find("Saved by A"), std::string::npos);
        for (const auto& made : {tree, put, other, fam / "tree.BAK"})
            std::filesystem::remove(made);
    }
}

// Save As over a file that another member of the family has, with nothing opened before (File >
// New): the new file takes that file's access, as a save does, and its owner keeps their rights,
// through the family's group or an entry that names them; nobody else gains any. (A file that this
// user may not write is read-only to them, and not replaced.)
TEST_F(SharedSaveTest, SaveAsOverAnotherMembersFileHandsOnThatFilesAccess)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto c = outsider();
    const auto family = familyGroup();
    if (!a || !b || !c || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::string couple = coupleFile();
    const auto fam = familyFolder(*family, 02770);
    const auto tree = fam / "tree.orf";
    // B's file shared with the family's group, and B's private file that B's list lets A write.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "a list for A" : "the group's");
        writeWholeFile(tree, couple);
        ASSERT_EQ(::chown(tree.c_str(), b->uid, *family), 0);
        ASSERT_EQ(::chmod(tree.c_str(), listed ? 0600 : 0660), 0);
        if (listed && !setAccessList(tree, accessListGranting(0600, a->uid, 6)))
            break;  // this file system keeps no access lists
        const auto steps = [&](GFileJobs& childJobs) {
            childJobs.newFile();
            database.getCurrentPerson()->setName("Saved by A");
            messenger.files = {tree.string()};
            childJobs.saveFile("");
            waitUntilIdle();
            EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
        };
        ASSERT_TRUE(inChildProcess(steps, &*a));
        struct stat saved {};
        ASSERT_EQ(::stat(tree.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, a->uid);
        EXPECT_EQ(saved.st_gid, *family);
        EXPECT_EQ(saved.st_mode & 07777, 0660u) << std::oct << (saved.st_mode & 07777);
        EXPECT_TRUE(opens(*b, tree, O_RDWR));
        EXPECT_FALSE(opens(*c, tree, O_RDONLY));
        EXPECT_NE(readWholeFile(tree).find("Saved by A"), std::string::npos);
        std::filesystem::remove(fam / "tree.BAK");
    }
}

// A user outside the file's group saves it (C, whom the list of A's 0640 file of the family lets
// write): the new file is C's and in C's group, and the family keeps reading file and backup
// through an entry that names its group. Where such entries grant nothing (a FUSE mount that checks
// the bits alone) the save is refused and says why, as where the permission bits cannot be set
// (bindfs --chmod-deny); the file stays as it was.
TEST_F(SharedSaveTest, TheFilesGroupKeepsItsRightsWhenAUserOutsideItSaves)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto c = outsider();
    const auto family = familyGroup();
    if (!a || !b || !c || !family)
        GTEST_SKIP() << "needs the superuser, to act as two users of a group and one outside it";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    if (!keepsAccessLists(c->uid))
        GTEST_SKIP() << "this file system keeps no access lists";
    const std::string couple = coupleFile();
    const auto fam = familyFolder(*family, 0777);
    const auto tree = fam / "tree.orf";
    const auto backup = fam / "tree.BAK";
    const auto place = [&](bool listed) {
        std::filesystem::remove(tree);
        writeWholeFile(tree, couple);
        EXPECT_EQ(::chown(tree.c_str(), a->uid, *family), 0);
        EXPECT_EQ(::chmod(tree.c_str(), listed ? 0640 : 0664), 0);
        if (listed) {
            EXPECT_TRUE(setAccessList(tree, accessListGranting(0640, c->uid, 6)));
        }
        std::filesystem::remove(backup);
    };
    const std::string refusedStart = loadText(2305) + tree.string() + "\n";
    const struct {
        const char* kind;
        std::optional<AccessList::NamedEntries> named;
        RefusedCalls refused;
        const TestUser& saver;
        bool listed;  // else the family's 0664 file without a list
        std::string message;
    } cases[] = {
        {"a disk", std::nullopt, {}, *c, true, ""},
        {"a FUSE mount", AccessList::NamedEntries::grantNothing, {}, *c, true, refusedStart + loadText(2326)},
        // The bits are all a file without a list has: a file system that will not set them.
        {"permission bits refused", std::nullopt, {.modes = true}, *a, false, refusedStart + loadText(2325)},
    };
    for (const auto& mount : cases) {
        SCOPED_TRACE(mount.kind);
        place(mount.listed);
        judgeNamedEntriesForTesting(mount.named);
        EXPECT_TRUE(openAndSave(mount.saver, tree, mount.message, mount.refused));
        judgeNamedEntriesForTesting(std::nullopt);
        if (!mount.message.empty()) {
            EXPECT_EQ(readWholeFile(tree), couple);
            EXPECT_FALSE(std::filesystem::exists(backup));
            EXPECT_EQ(entriesIn(fam), 1) << "no temporary file left";
            continue;
        }
        for (const auto& file : {tree, backup}) {
            SCOPED_TRACE(file.filename().string());
            struct stat saved {};
            ASSERT_EQ(::stat(file.c_str(), &saved), 0);
            EXPECT_EQ(saved.st_uid, c->uid);
            EXPECT_EQ(saved.st_gid, c->gid);
            EXPECT_TRUE(opens(*b, file, O_RDONLY));
            EXPECT_FALSE(opens(*b, file, O_WRONLY));
            EXPECT_TRUE(opens(*a, file, O_RDWR));
            EXPECT_TRUE(opens(*c, file, O_RDWR));
        }
    }
}

// The superuser's save (or one with CAP_CHOWN) leaves the file and its backup with their owner and
// group, and their permission bits.
TEST_F(SharedSaveTest, TheSuperusersSaveKeepsTheFilesOwnerAndGroup)
{
    const auto a = familyMember(0);
    const auto family = familyGroup();
    if (!a || !family)
        GTEST_SKIP() << "needs the superuser";
    const std::string couple = coupleFile();
    const auto tree = folder / "tree.orf";
    writeWholeFile(tree, couple);
    ASSERT_EQ(::chown(tree.c_str(), a->uid, *family), 0);
    ASSERT_EQ(::chmod(tree.c_str(), 0640), 0);
    jobs.openFile(tree.string());
    waitUntilIdle();
    database.getCurrentPerson()->setName("Saved by root");
    jobs.saveFile(tree.string());
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
    for (const auto& file : {tree, folder / "tree.BAK"}) {
        SCOPED_TRACE(file.filename().string());
        struct stat saved {};
        ASSERT_EQ(::stat(file.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, a->uid);
        EXPECT_EQ(saved.st_gid, *family);
        EXPECT_EQ(saved.st_mode & 07777, 0640u) << std::oct << (saved.st_mode & 07777);
        EXPECT_EQ(accessListOf(file), "");
    }
    EXPECT_NE(readWholeFile(tree).find("Saved by root"), std::string::npos);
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
