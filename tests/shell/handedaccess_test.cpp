// What a save hands on where families keep their files, tried as two members of a family and a
// user outside it: the owner, group, permission bits and access list of the file the user opened,
// or of the file a Save As replaces, kept for everyone the save touches, or nothing is saved.

#include "tests/shell/sharedsavetest.h"

#include "platform/accesshandover.h"
#include "platform/tempfilebeside.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// is there; after a save, that of the file it saved. A Save As that failed in between changes none
// of that.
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
    enum class Meanwhile { anothersFileMovedThere, anothersFileMovedThereAfterASave, ownFileMadeThere, removed, failedSaveAs };
    const struct {
        const char* kind;
        Meanwhile meanwhile;
        mode_t mode;
    } cases[] = {
        {"another member's file moved there", Meanwhile::anothersFileMovedThere, 0640},
        {"another member's file moved there after a save", Meanwhile::anothersFileMovedThereAfterASave, 0640},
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
            case Meanwhile::anothersFileMovedThereAfterASave:
                childJobs.saveFile(tree.string());
                waitUntilIdle();
                ASSERT_TRUE(messenger.shown.empty()) << messenger.shown.front().text;
                [[fallthrough]];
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
// write, or whom the bits let in as everyone): the new file is C's and in C's group, and the family
// keeps exactly its rights to file and backup through an entry that names its group: reading
// them, or nothing where the bits shut the group out (0606), though everyone may more. Where such
// entries grant nothing (a FUSE mount that checks the bits alone) the save is refused and says why,
// as where the permission bits cannot be set (bindfs --chmod-deny) or are taken and ignored (bindfs
// --chmod-ignore); the file stays as it was.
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
    // A's file of the family, with C's entry where it is 0640, and an older backup.
    const auto place = [&](mode_t mode) {
        for (const auto& file : {tree, backup}) {
            std::filesystem::remove(file);
            writeWholeFile(file, file == tree ? couple : "older backup");
            EXPECT_EQ(::chown(file.c_str(), a->uid, *family), 0);
            EXPECT_EQ(::chmod(file.c_str(), mode), 0);
        }
        if (mode == 0640) {
            EXPECT_TRUE(setAccessList(tree, accessListGranting(0640, c->uid, 6)));
        }
    };
    const std::string refusedStart = loadText(2305) + tree.string() + "\n";
    const auto fuse = AccessList::NamedEntries::grantNothing;
    const struct {
        const char* kind;
        std::optional<AccessList::NamedEntries> named;
        RefusedCalls refused;
        const TestUser& saver;
        mode_t mode;
        std::string message;
        bool familyReads = false;
        bool familyWrites = false;
    } cases[] = {
        {"a disk", std::nullopt, {}, *c, 0640, "", true, false},
        {"the group shut out", std::nullopt, {}, *c, 0606, "", false, false},
        {"the group reads, everyone writes too", std::nullopt, {}, *c, 0646, "", true, false},
        {"a FUSE mount", fuse, {}, *c, 0640, refusedStart + loadText(2326)},
        {"a FUSE mount, the group shut out", fuse, {}, *c, 0606, refusedStart + loadText(2326)},
        // The bits are all a file without a list has: a file system that will not set them.
        {"permission bits refused", std::nullopt, {.modes = true}, *a, 0664, refusedStart + loadText(2325)},
        {"permission bits ignored", std::nullopt, {.modesIgnored = true}, *a, 0664, refusedStart + loadText(2325)},
    };
    for (const auto& mount : cases) {
        SCOPED_TRACE(mount.kind);
        place(mount.mode);
        const auto placed = std::filesystem::status(tree).permissions();
        judgeNamedEntriesForTesting(mount.named);
        EXPECT_TRUE(openAndSave(mount.saver, tree, mount.message, mount.refused));
        judgeNamedEntriesForTesting(std::nullopt);
        if (!mount.message.empty()) {
            EXPECT_EQ(readWholeFile(tree), couple);
            EXPECT_EQ(std::filesystem::status(tree).permissions(), placed);
            EXPECT_EQ(readWholeFile(backup), "older backup");
            EXPECT_EQ(entriesIn(fam), 2) << "no temporary file left";
            continue;
        }
        for (const auto& file : {tree, backup}) {
            SCOPED_TRACE(file.filename().string());
            struct stat saved {};
            ASSERT_EQ(::stat(file.c_str(), &saved), 0);
            EXPECT_EQ(saved.st_uid, c->uid);
            EXPECT_EQ(saved.st_gid, c->gid);
            EXPECT_EQ(opens(*b, file, O_RDONLY), mount.familyReads);
            EXPECT_EQ(opens(*b, file, O_WRONLY), mount.familyWrites);
            EXPECT_TRUE(opens(*a, file, O_RDWR));
            EXPECT_TRUE(opens(*c, file, O_RDWR));
        }
        EXPECT_EQ(readWholeFile(backup), couple);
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
