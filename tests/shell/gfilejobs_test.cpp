#include "shell/gfilejobs.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/currentfilename.h"
#include "platform/largeblock.h"
#include "platform/tempfilebeside.h"
#include "shell/gjobhost.h"
#include "shell/mainsettings.h"
#include "tests/shell/recordinghost.h"
#include "tests/shell/scriptedmessenger.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::ptrdiff_t entriesIn(const std::filesystem::path& folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

// Marks a file immutable (as chattr +i does) while it lives; the superuser on most file systems can.
class ImmutableFile {
public:
    explicit ImmutableFile(const std::filesystem::path& file) : file(file) { set = change(FS_IMMUTABLE_FL); }
    ~ImmutableFile()
    {
        if (set)
            change(0);
    }
    bool isSet() const { return set; }

private:
    bool change(int flag)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool changed = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = (flags & ~FS_IMMUTABLE_FL) | flag;
        changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return changed;
    }

    std::filesystem::path file;
    bool set = false;
};

struct ReservationsFailFrom {
    explicit ReservationsFailFrom(std::size_t bytes) { LargeBlock::failFromForTesting(bytes); }
    ~ReservationsFailFrom() { LargeBlock::failFromForTesting(0); }
};

// A view whose section of the view state is too long for the data file, so that a save is refused.
class OversizedViewState : public GMankindObserver {
public:
    void writeViewState(std::string& state) override { state.append(40000, 'x'); }
};

struct FileJobsTest : ::testing::Test {
    FileJobsTest()
    {
        resetMainSettings();
        setCurrentFileName("");
        host.jobs = &jobs;
        useProgramResources();
    }
    ~FileJobsTest() override { setCurrentFileName(""); }

    void waitUntilIdle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !host.busy; }, 10000)); }

    // Runs `steps` in a child process (runInChildProcess(), as `user` when one is given) with jobs
    // of its own, since the worker thread of the fixture's jobs is not in the child; `prepare`
    // runs first, while the child has no other thread.
    bool inChildProcess(const std::function<void(GFileJobs&)>& steps, const TestUser* user = nullptr,
                        const std::function<void()>& prepare = {})
    {
        return runInChildProcess(
            [&] {
                if (prepare)
                    prepare();
                GFileJobs childJobs{database, host};
                host.jobs = &childJobs;
                steps(childJobs);
            },
            user);
    }

    // Two persons: the first one and a new partner.
    void makeCouple()
    {
        database.getCurrentPerson()->setName("Ahlgren");
        ASSERT_TRUE(database.addPartner());
    }

    TemporaryFolder folder;
    ScriptedMessenger messenger;
    GMankind database;
    RecordingHost host;
    GFileJobs jobs{database, host};
};

} // namespace

TEST_F(FileJobsTest, SavesAndOpensRealFilesOnTheWorkerThread)
{
    makeCouple();
    const std::string path = (folder / "family.orf").string();
    jobs.saveFile(path);
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(getCurrentFileName(), path);
    EXPECT_EQ(host.title, path);
    EXPECT_FALSE(databaseModified);
    const std::string saved = readWholeFile(path);
    EXPECT_EQ(saved.substr(0, 4), "TREE");
    EXPECT_FALSE(std::filesystem::exists(folder / "family.BAK"));  // nothing to back up yet

    database.newDatabase();
    setCurrentFileName("");
    jobs.openFile(path);
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(database.personCount(), 2);
    EXPECT_EQ(getCurrentFileName(), path);
    EXPECT_EQ(host.title, path);

    // Saving again keeps the previous file as the backup and writes the same bytes.
    jobs.saveFile(path);
    waitUntilIdle();
    EXPECT_EQ(readWholeFile(folder / "family.BAK"), saved);
    EXPECT_EQ(readWholeFile(path), saved);
    EXPECT_GE(host.refreshes, 3);
}

TEST_F(FileJobsTest, AFailedSaveLeavesTheOldFileAndTheNameAndDropsTheDeferredCommand)
{
    makeCouple();
    const std::string path = (folder / "family.orf").string();
    jobs.saveFile(path);
    waitUntilIdle();
    const std::string before = readWholeFile(path);

    OversizedViewState oversized;
    database.addObserver(&oversized);
    database.getCurrentPerson()->setName("Changed");
    databaseModified = 1;
    jobs.setTask("NEW");
    messenger.files = {(folder / "other.orf").string()};
    jobs.saveFile("");  // save as
    waitUntilIdle();
    database.removeObserver(&oversized);

    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::error);
    EXPECT_NE(messenger.shown[0].text.find("other.orf"), std::string::npos);
    EXPECT_EQ(readWholeFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "other.orf"));
    EXPECT_EQ(getCurrentFileName(), path);
    EXPECT_EQ(host.title, path);
    EXPECT_TRUE(databaseModified);
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(jobs.task(), "");
    // Only the data file remains: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(FileJobsTest, ABackupThatCannotBeMadeKeepsTheOldFile)
{
    const std::string path = (folder / "family.orf").string();
    writeWholeFile(path, "TREE old bytes");
    std::filesystem::create_directory(folder / "family.BAK");  // the copy cannot replace a folder
    databaseModified = 1;
    jobs.setTask("CLOSE");
    jobs.saveFile(path);
    waitUntilIdle();
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::error);
    EXPECT_NE(messenger.shown[0].text.find("family.BAK"), std::string::npos);
    EXPECT_EQ(readWholeFile(path), "TREE old bytes");
    EXPECT_TRUE(databaseModified);
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(entriesIn(folder.path()), 2) << "no temporary file left";
}

// A full disk or a failing device at any step after the data was written: the old file survives.
TEST_F(FileJobsTest, ASaveWhoseWriteCloseSyncOrRenameFailsKeepsTheOldFileAndTheModifiedFlag)
{
    makeCouple();
    setBackupOnSave(0);                  // the backup copy has steps of its own
    const std::string path = (folder / "family.orf").string();
    jobs.saveFile(path);
    waitUntilIdle();
    const std::string before = readWholeFile(path);
    using Step = TempFileBeside::Step;
    for (const Step step : {Step::write, Step::close, Step::sync, Step::rename}) {
        SCOPED_TRACE(int(step));
        messenger.shown.clear();
        database.getCurrentPerson()->setName("Changed");
        databaseModified = 1;
        TempFileBeside::failStepForTesting(step);
        jobs.saveFile(path);
        waitUntilIdle();
        TempFileBeside::failStepForTesting(std::nullopt);
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::error);
        EXPECT_EQ(messenger.shown[0].text.rfind(loadText(2304) + path, 0), 0u) << messenger.shown[0].text;
        EXPECT_EQ(readWholeFile(path), before);
        EXPECT_TRUE(databaseModified);
        EXPECT_EQ(getCurrentFileName(), path);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file";
    }
}

TEST_F(FileJobsTest, TheStatusLineNamesABackupOnlyWhenOneWasMade)
{
    const auto backupShown = [this] {
        return std::any_of(host.statusTexts.begin(), host.statusTexts.end(),
                           [](const std::string& text) { return text.rfind(loadText(2499), 0) == 0; });
    };
    // Save as to a new name: nothing to back up; then a save whose backup cannot be made.
    messenger.files = {(folder / "new.orf").string()};
    jobs.saveFile("");
    waitUntilIdle();
    EXPECT_FALSE(backupShown());
    std::filesystem::create_directory(folder / "new.BAK");
    jobs.saveFile((folder / "new.orf").string());
    waitUntilIdle();
    EXPECT_FALSE(backupShown());
    std::filesystem::remove(folder / "new.BAK");
    jobs.saveFile((folder / "new.orf").string());
    waitUntilIdle();
    EXPECT_TRUE(backupShown());
    EXPECT_TRUE(std::filesystem::exists(folder / "new.BAK"));
}

TEST_F(FileJobsTest, ACommandLineFileThatIsNoDataFileIsNotKeptAsTheSaveTarget)
{
    const std::string path = (folder / "notes.txt").string();
    writeWholeFile(path, "Dear diary");
    setCurrentFileName(path);
    jobs.openFile(path);  // as start-up does; the dialog that follows is cancelled
    waitUntilIdle();
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::error);
    EXPECT_EQ(getCurrentFileName(), "");
    ASSERT_EQ(messenger.dialogs.size(), 1u);
    EXPECT_EQ(messenger.dialogs[0].initial, path);
    EXPECT_EQ(readWholeFile(path), "Dear diary");
}

TEST_F(FileJobsTest, ADamagedFileLeavesANewDatabaseAndNoName)
{
    const std::string path = (folder / "damaged.orf").string();
    writeWholeFile(path, std::string("TREEMANS\xff\xff\xff", 11));
    makeCouple();
    jobs.openFile(path);
    waitUntilIdle();
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_NE(messenger.shown[0].text.find(path), std::string::npos);
    EXPECT_EQ(database.personCount(), 1);
    EXPECT_EQ(getCurrentFileName(), "");
    EXPECT_EQ(host.title, "");
}

TEST_F(FileJobsTest, YesToTheSaveQuestionSavesThenReplaysTheCommand)
{
    makeCouple();
    const std::string path = (folder / "family.orf").string();
    setCurrentFileName(path);
    databaseModified = 1;
    messenger.answers = {GMessenger::Answer::yes};
    EXPECT_FALSE(jobs.askToSaveFirst("LOAD"));
    waitUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(host.posted, (std::vector<unsigned long>{1022}));
    EXPECT_EQ(jobs.task(), "");
}

TEST_F(FileJobsTest, CancellingTheSaveAsDialogDropsTheDeferredCommand)
{
    makeCouple();
    databaseModified = 1;
    messenger.answers = {GMessenger::Answer::yes};
    EXPECT_FALSE(jobs.askToSaveFirst("NEW"));  // no file name yet: the save-as dialog, cancelled
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(jobs.task(), "");
    EXPECT_EQ(database.personCount(), 2);
}

TEST_F(FileJobsTest, TheSaveQuestionIsAskedOnlyForAModifiedDatabase)
{
    databaseModified = 0;
    EXPECT_TRUE(jobs.askToSaveFirst("NEW"));
    EXPECT_TRUE(messenger.questions.empty());
    databaseModified = 1;
    messenger.answers = {GMessenger::Answer::no, GMessenger::Answer::cancel};
    EXPECT_TRUE(jobs.askToSaveFirst("NEW"));
    EXPECT_FALSE(jobs.askToSaveFirst("NEW"));
    EXPECT_EQ(messenger.cancelOffered, (std::vector<bool>{true, true}));
    EXPECT_EQ(jobs.task(), "");
}

// A rename would replace the file whatever its mode; its owner (or root, who may write anyway)
// made it read-only to keep it.
TEST_F(FileJobsTest, AReadOnlyDataFileIsReplacedNeitherBySaveNorBySaveAs)
{
    makeCouple();
    const auto path = folder / "family.orf";
    writeWholeFile(path, "TREE kept bytes");
    writeWholeFile(folder / "family.BAK", "older backup");
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    databaseModified = 1;
    // Each time the save dialog follows, for another name, and is cancelled.
    for (const std::string& name : {path.string(), std::string()}) {
        SCOPED_TRACE(name.empty() ? "save as" : "save");
        messenger.shown.clear();
        messenger.files = name.empty() ? std::deque<std::string>{path.string(), ""} : std::deque<std::string>{""};
        jobs.setTask("CLOSE");
        jobs.saveFile(name);
        waitUntilIdle();
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::warning);
        EXPECT_EQ(messenger.shown[0].text, loadText(2310) + path.string());
        EXPECT_EQ(messenger.dialogs.back().initial, path.string());
        EXPECT_TRUE(databaseModified);
        EXPECT_EQ(jobs.task(), "");
        EXPECT_TRUE(host.posted.empty());
    }
    EXPECT_EQ(readWholeFile(path), "TREE kept bytes");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0444));
    EXPECT_EQ(readWholeFile(folder / "family.BAK"), "older backup");
    EXPECT_EQ(entriesIn(folder.path()), 2);
}

TEST_F(FileJobsTest, ALinkedDataFileStaysALinkButALinkAtTheBackupsNameIsReplacedByTheBackup)
{
    makeCouple();
    const auto real = folder / "real";
    std::filesystem::create_directory(real);
    writeWholeFile(real / "family.orf", "TREE old bytes");
    writeWholeFile(real / "elsewhere", "another file of the user");
    std::filesystem::create_symlink("real/family.orf", folder / "family.orf");
    std::filesystem::create_symlink("real/elsewhere", folder / "family.BAK");
    const std::string link = (folder / "family.orf").string();
    jobs.saveFile(link);
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string saved = readWholeFile(real / "family.orf");
    EXPECT_EQ(saved.substr(0, 4), "TREE");
    EXPECT_NE(saved, "TREE old bytes");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "family.BAK"));
    EXPECT_EQ(readWholeFile(folder / "family.BAK"), "TREE old bytes");
    EXPECT_EQ(readWholeFile(real / "elsewhere"), "another file of the user");
    EXPECT_EQ(getCurrentFileName(), link);
    EXPECT_EQ(host.title, link);
    EXPECT_FALSE(databaseModified);
    EXPECT_EQ(entriesIn(real), 2) << "no temporary file left";
}

// Save as onto the user's link whose file is not there yet: the file the save makes is no previous
// version, so the older backup beside the link stays as it is.
TEST_F(FileJobsTest, SaveAsOntoALinkWhoseFileIsMissingKeepsTheOlderBackup)
{
    makeCouple();
    std::filesystem::create_directory(folder / "real");
    const std::string older(27 * 1024, 'b');
    writeWholeFile(folder / "family.BAK", older);
    const auto link = folder / "family.orf";
    std::filesystem::create_symlink("real/family.orf", link);
    messenger.files = {link.string()};
    jobs.saveFile("");
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readWholeFile(folder / "real" / "family.orf").substr(0, 4), "TREE");
    EXPECT_TRUE(readWholeFile(folder / "family.BAK") == older) << "the older backup is gone";
    EXPECT_TRUE(std::none_of(host.statusTexts.begin(), host.statusTexts.end(),
                             [](const std::string& text) { return text.rfind(loadText(2499), 0) == 0; }));
    EXPECT_FALSE(databaseModified);
}

// A family folder that every user may write into (1777): the user nobody plants links at the
// backup's name and at a data file's name, pointing at a file of the saving user.
TEST_F(FileJobsTest, InASharedFolderNoLinkThatAnotherUserPlantedIsFollowed)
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
    messenger.files = {""};
    jobs.saveFile(dataLink);
    waitUntilIdle();
    messenger.files = {""};
    jobs.openFile(dataLink);
    waitUntilIdle();
    ASSERT_EQ(messenger.shown.size(), 2u);
    EXPECT_EQ(messenger.shown[0].text, loadText(2300) + dataLink + "\n" + loadText(2311));
    EXPECT_EQ(messenger.shown[1].text, loadText(2300) + dataLink + "\n" + loadText(2316));
    EXPECT_EQ(readWholeFile(precious), "the user's other file");
    EXPECT_TRUE(std::filesystem::is_symlink(dataLink));
    EXPECT_EQ(database.getCurrentPerson()->getName(), "Changed");
}

// What a save hands on, tried as two ordinary users of a family with a group of their own: the new
// file and the backup take the data file's group and permission bits, so that every member keeps
// the access the file gave and nobody gains any. Where the saving user may not give a file the
// data file's group (not a member), that group may do no more than everyone may.
TEST_F(FileJobsTest, TheNewFileAndTheBackupTakeTheDataFilesGroupAndPermissions)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    const auto family = familyGroup();
    if (!a || !b || !family)
        GTEST_SKIP() << "needs the superuser, to make two users and their group";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    makeCouple();
    const std::string couple = [&] {
        std::ostringstream out;
        out << GMankind::magic;
        database.writeFile(out);
        return out.str();
    }();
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
        {"in a group its owner is not in", 0777, 0, *a, b->gid, 0664, nullptr, *a, a->gid, 0644, true},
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

// Links deep in a chain, tried as an ordinary user: the user's own link, in one sticky folder or in
// the user's home, names a link that another user put in a second sticky folder or the same one,
// pointing at a private file of the user. Every link of the chain is judged: load, save and save as
// refuse the name, the private file keeps its bytes and nothing of it reaches a backup. A chain of
// the user's own links through the same folders is followed.
TEST_F(FileJobsTest, NoLoadOrSaveFollowsAChainThroughALinkThatAnotherUserPlanted)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    if (!a || !b)
        GTEST_SKIP() << "needs the superuser, to make two users";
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
            EXPECT_EQ(messenger.shown[0].text, loadText(2300) + name.string() + "\n" + loadText(2311));
            EXPECT_EQ(messenger.shown[1].text, loadText(2300) + name.string() + "\n" + loadText(2311));
            EXPECT_EQ(messenger.shown[2].text, loadText(2300) + name.string() + "\n" + loadText(2316));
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
    EXPECT_EQ(entriesIn(home), 3) << "letters.orf, family.orf and the link, nothing beside them";
    EXPECT_FALSE(std::filesystem::exists(first / "tree.BAK"));
    EXPECT_FALSE(std::filesystem::exists(first / "same.BAK"));
    EXPECT_NE(readWholeFile(own).find("Saved through the user's own links"), std::string::npos);
    EXPECT_EQ(readWholeFile(first / "mine.BAK").substr(0, 4), "TREE");
}

// Another user's link, file or folder at the backup's name in a shared sticky folder, which only
// that user or the folder's owner may replace: as an ordinary user every save would fail on it. The
// data file is saved, save after save, without a backup; the entry stays as it is; the user is told
// what is in the way and what to do. Once it is gone, the backup is made again.
TEST_F(FileJobsTest, AnotherUsersEntryAtTheBackupsNameIsLeftAndTheDataFileSavedWithAWarning)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    if (!a || !b)
        GTEST_SKIP() << "needs the superuser, to make two users";
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto letters = folder / "letters.orf";
    writeWholeFile(letters, "the user's private letters");
    ASSERT_EQ(::chown(letters.c_str(), a->uid, a->gid), 0);
    const struct {
        const char* kind;
        std::function<bool(const std::filesystem::path&)> put;
    } entries[] = {
        {"link", [&](const std::filesystem::path& at) { return ::symlink(letters.c_str(), at.c_str()) == 0; }},
        {"file", [](const std::filesystem::path& at) {
             writeWholeFile(at, "another user's notes");
             return std::filesystem::exists(at);
         }},
        {"folder", [](const std::filesystem::path& at) { return ::mkdir(at.c_str(), 0755) == 0; }},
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
                          loadText(2317) + backup.string() + "\n" + loadText(2318) + b->name);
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

// A view whose part of the save runs a step of the test on the worker, in the middle of the save.
class DuringTheSave : public GMankindObserver {
public:
    explicit DuringTheSave(std::function<void()> step) : step(std::move(step)) {}
    void writeViewState(std::string&) override { step(); }

private:
    std::function<void()> step;
};

// Something else put in the data file's place between opening and saving, before the save starts or
// while it writes: the message names the data file, not the backup, with what is there.
TEST_F(FileJobsTest, APipeOrAFolderInTheDataFilesPlaceIsNamedWithItsOwnReason)
{
    makeCouple();
    const auto path = folder / "tree.orf";
    writeWholeFile(folder / "tree.BAK", "older backup");
    const std::function<void()> pipe = [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    const std::function<void()> folderThere = [&] { std::filesystem::create_directory(path); };
    const std::string isADirectory = std::error_code(EISDIR, std::generic_category()).message();
    const struct {
        const char* kind;
        bool whileWriting;
        const std::function<void()>& put;
        std::string message;
    } cases[] = {
        {"named pipe before", false, pipe, loadText(2300) + path.string() + "\n" + loadText(2314)},
        {"folder before", false, folderThere, loadText(2300) + path.string() + "\n" + isADirectory},
        {"named pipe while writing", true, pipe, loadText(2304) + path.string() + "\n" + loadText(2314)},
        {"folder while writing", true, folderThere, loadText(2304) + path.string() + "\n" + isADirectory},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        writeWholeFile(path, "TREE old bytes");
        const auto replaceTheFile = [&] {
            std::filesystem::remove(path);
            place.put();
        };
        DuringTheSave swap(replaceTheFile);
        if (place.whileWriting)
            database.addObserver(&swap);
        else
            replaceTheFile();
        messenger.shown.clear();
        messenger.files = {""};
        databaseModified = 1;
        jobs.saveFile(path.string());
        waitUntilIdle();
        database.removeObserver(&swap);
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].text, place.message);
        EXPECT_EQ(readWholeFile(folder / "tree.BAK"), "older backup");
        EXPECT_TRUE(databaseModified);
        std::filesystem::remove(path);
        EXPECT_EQ(entriesIn(folder.path()), 1) << "no temporary file left";
    }
}

// A rename that the system refuses after the backup took its place (an immutable data file): the
// older backup goes back, and both files read as they did.
TEST_F(FileJobsTest, ASaveRefusedAtTheFinalRenameLeavesTheDataFileAndTheOlderBackup)
{
    makeCouple();
    const auto path = folder / "family.orf";
    writeWholeFile(path, "TREE old bytes");
    writeWholeFile(folder / "family.BAK", "older backup");
    ImmutableFile immutable(path);
    if (!immutable.isSet())
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    databaseModified = 1;
    jobs.setTask("CLOSE");
    jobs.saveFile(path.string());
    waitUntilIdle();
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].text, loadText(2304) + path.string() + "\n" + loadText(2311));
    EXPECT_EQ(readWholeFile(path), "TREE old bytes");
    EXPECT_EQ(readWholeFile(folder / "family.BAK"), "older backup");
    EXPECT_TRUE(databaseModified);
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(entriesIn(folder.path()), 2) << "no temporary file left";
}

TEST_F(FileJobsTest, ADataFileWithA250ByteNameIsSavedWithItsBackup)
{
    makeCouple();
    const std::string path = (folder / (std::string(246, 'n') + ".orf")).string();
    jobs.saveFile(path);
    waitUntilIdle();
    jobs.saveFile(path);
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty()) << messenger.shown[0].text;
    EXPECT_EQ(readWholeFile(path).substr(0, 4), "TREE");
    EXPECT_EQ(readWholeFile(folder / (std::string(246, 'n') + ".BAK")), readWholeFile(path));
    EXPECT_EQ(entriesIn(folder.path()), 2);
}

// The record store reserves room for the whole file at once; when the system refuses it, the load
// still ends: a message, a new database, and a program that opens the next file.
TEST_F(FileJobsTest, ALoadWhoseMemoryCannotBeReservedEndsWithAMessageAndANewDatabase)
{
    makeCouple();
    const std::string good = (folder / "good.orf").string();
    jobs.saveFile(good);
    waitUntilIdle();
    const std::string large = (folder / "large.orf").string();
    writeWholeFile(large, readWholeFile(good) + std::string(2 * 1024 * 1024, '\0'));
    {
        ReservationsFailFrom failing(1024 * 1024);
        jobs.openFile(large);
        waitUntilIdle();
    }
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].severity, GMessenger::Severity::error);
    EXPECT_EQ(messenger.shown[0].text, loadText(2300) + large + "\n" + loadText(2315));
    EXPECT_EQ(database.personCount(), 1);
    EXPECT_EQ(getCurrentFileName(), "");
    EXPECT_EQ(host.title, "");

    jobs.openFile(good);
    waitUntilIdle();
    EXPECT_EQ(database.personCount(), 2);
    EXPECT_EQ(host.title, good);
}

// The system's reason goes below the message, in words a user can act on; the data file and its
// backup stay as they were.
TEST_F(FileJobsTest, ASaveThatFailsSaysWhyAndKeepsTheFileAndItsBackup)
{
    using Step = TempFileBeside::Step;
    makeCouple();
    const std::string path = (folder / "family.orf").string();
    const std::string backup = (folder / "family.BAK").string();
    const struct {
        const char* fault;
        Step step;
        int error;
        std::string message;  // the first line, then the reason
        std::string reason;
    } cases[] = {
        {"read-only mount", Step::create, EROFS, loadText(2300) + path, loadText(2312)},
        {"folder without permission", Step::create, EACCES, loadText(2300) + path, loadText(2311)},
        {"full inode table", Step::create, ENOSPC, loadText(2300) + path, loadText(2313)},
        {"full disk", Step::write, ENOSPC, loadText(2304) + path, loadText(2313)},
        {"failing device", Step::sync, EIO, loadText(2304) + path,
         std::error_code(EIO, std::generic_category()).message()},
        {"backup copy refused", Step::rename, EACCES, loadText(2304) + backup, loadText(2311)},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.fault);
        writeWholeFile(path, "TREE old bytes");
        writeWholeFile(backup, "older backup");
        databaseModified = 1;
        messenger.shown.clear();
        TempFileBeside::failStepForTesting(fault.step, fault.error);
        jobs.saveFile(path);
        waitUntilIdle();
        TempFileBeside::failStepForTesting(std::nullopt);
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].text, fault.message + "\n" + fault.reason);
        EXPECT_EQ(readWholeFile(path), "TREE old bytes");
        EXPECT_EQ(readWholeFile(backup), "older backup");
        EXPECT_TRUE(databaseModified);
        EXPECT_EQ(entriesIn(folder.path()), 2);
    }
}

// The NFS and 9p clients and many FUSE file systems refuse every rename flag, some also hard links
// and sync: the first save of a file, the later ones and a save as still save with their backup,
// and a save refused at its last step leaves the data file and the newest backup.
TEST_F(FileJobsTest, AFileSystemThatRefusesRenameFlagsSavesWithTheBackup)
{
    const struct {
        const char* refused;
        RefusedCalls also;
    } cases[] = {{"rename flags", {}}, {"rename flags, hard links and sync", {true, true}}};
    for (const auto& [refused, also] : cases) {
        SCOPED_TRACE(refused);
        TemporaryFolder place;
        const auto path = place / "family.orf";
        const auto backup = place / "family.BAK";
        const auto steps = [&](GFileJobs& childJobs) {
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
            // otherwise the backup is the copy of the data file as it still is.
            ImmutableFile immutable(path);
            if (!immutable.isSet())
                return;
            databaseModified = 1;
            childJobs.saveFile(path.string());
            waitUntilIdle();
            EXPECT_EQ(messenger.shown.size(), 1u);
            EXPECT_EQ(readWholeFile(path), saved[2]);
            EXPECT_EQ(readWholeFile(backup), also.links ? saved[2] : saved[1]);
        };
        EXPECT_TRUE(inChildProcess(steps, nullptr, [&] { ASSERT_TRUE(refuseRenameFlags(also)) << "no system call filter"; }));
        EXPECT_EQ(entriesIn(place.path()), 4) << "no temporary file left";
    }
}

// A real full disk, not a failure injected after the writing: the new data fill it while they are
// written, and the message says so; the data file and its backup stay as they were.
TEST_F(FileJobsTest, ADiskThatFillsWhileTheDataAreWrittenIsNamedAsFull)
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

TEST_F(FileJobsTest, WithBackupsOffTheLeftoversOfKilledBackupCopiesGoAtTheNextSave)
{
    setBackupOnSave(0);
    const auto path = folder / "family.orf";
    writeWholeFile(path, "TREE old bytes");
    // Left by a save and a backup copy whose process has ended (no process has so high an id).
    writeWholeFile(folder / "family.orf.orvantmp-999999999-a1B2c3", "half a save");
    writeWholeFile(folder / "family.BAK.orvantmp-999999999-d4E5f6", "half a backup copy");
    jobs.saveFile(path.string());
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(entriesIn(folder.path()), 1) << "only the data file";
}
