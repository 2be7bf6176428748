#include "shell/gfilejobs.h"

#include "platform/largeblock.h"
#include "platform/tempfilebeside.h"
#include "platform/temporaryleftovers.h"
#include "tests/shell/filejobstest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ReservationsFailFrom {
    explicit ReservationsFailFrom(std::size_t bytes) { LargeBlock::failFromForTesting(bytes); }
    ~ReservationsFailFrom() { LargeBlock::failFromForTesting(0); }
};

// A view whose section of the view state is too long for the data file, so that a save is refused.
class OversizedViewState : public GMankindObserver {
public:
    void writeViewState(std::string& state) override { state.append(40000, 'x'); }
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
    EXPECT_EQ(entriesIn(folder.path()), 1);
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
        EXPECT_EQ(entriesIn(folder.path()), 1) << "no temporary file";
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

// The backup of a data file reached through the user's link sits beside the file the data are
// written to, named after it, where the same folders guard it; a link at its name is replaced.
TEST_F(FileJobsTest, ALinkedDataFileStaysALinkAndIsBackedUpBesideTheFileItNames)
{
    makeCouple();
    const auto real = std::filesystem::canonical(folder.path()) / "real";
    std::filesystem::create_directory(real);
    writeWholeFile(real / "tree.orf", "TREE old bytes");
    writeWholeFile(real / "elsewhere", "another file of the user");
    writeWholeFile(folder / "family.BAK", "a file beside the link");
    std::filesystem::create_symlink("real/tree.orf", folder / "family.orf");
    std::filesystem::create_symlink("elsewhere", real / "tree.BAK");
    const std::string link = (folder / "family.orf").string();
    jobs.saveFile(link);
    waitUntilIdle();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string saved = readWholeFile(real / "tree.orf");
    EXPECT_EQ(saved.substr(0, 4), "TREE");
    EXPECT_NE(saved, "TREE old bytes");
    EXPECT_FALSE(std::filesystem::is_symlink(real / "tree.BAK"));
    EXPECT_EQ(readWholeFile(real / "tree.BAK"), "TREE old bytes");
    EXPECT_EQ(readWholeFile(real / "elsewhere"), "another file of the user");
    EXPECT_EQ(readWholeFile(folder / "family.BAK"), "a file beside the link");
    const std::string shown = loadText(2499) + (real / "tree.BAK").string();
    EXPECT_NE(std::find(host.statusTexts.begin(), host.statusTexts.end(), shown), host.statusTexts.end());
    EXPECT_EQ(getCurrentFileName(), link);
    EXPECT_EQ(host.title, link);
    EXPECT_FALSE(databaseModified);
    EXPECT_EQ(entriesIn(real), 3) << "no temporary file left";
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
    EXPECT_FALSE(std::filesystem::exists(folder / "real" / "family.BAK"));
    EXPECT_TRUE(std::none_of(host.statusTexts.begin(), host.statusTexts.end(),
                             [](const std::string& text) { return text.rfind(loadText(2499), 0) == 0; }));
    EXPECT_FALSE(databaseModified);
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
        {"named pipe before", false, pipe, loadText(2305) + path.string() + "\n" + loadText(2314)},
        {"folder before", false, folderThere, loadText(2305) + path.string() + "\n" + isADirectory},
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
        {"read-only mount", Step::create, EROFS, loadText(2305) + path, loadText(2312)},
        {"folder without permission", Step::create, EACCES, loadText(2305) + path, loadText(2311)},
        {"full inode table", Step::create, ENOSPC, loadText(2305) + path, loadText(2313)},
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

// With backups off no copy removes what killed copies left; the save does, beside the file the data
// are written to, where the backup would be, also when the user's link leads there.
TEST_F(FileJobsTest, WithBackupsOffTheLeftoversOfKilledBackupCopiesGoAtTheNextSave)
{
    setBackupOnSave(0);
    const auto real = folder / "real";
    std::filesystem::create_directory(real);
    std::filesystem::create_symlink("real/linked.orf", folder / "link.orf");
    // Left by saves and backup copies whose process has ended (no process has so high an id).
    const auto made = [](const std::string& name) {
        return temporaryNameStart(name, thisMachine(), 999999999, ::time(nullptr));
    };
    for (const char* name : {"family", "linked"}) {
        const std::string data = std::string(name) + ".orf";
        const auto place = std::string(name) == "family" ? folder.path() : real;
        writeWholeFile(place / data, "TREE old bytes");
        writeWholeFile(place / (made(data) + "a1B2c3"), "half a save");
        writeWholeFile(place / (made(std::string(name) + ".BAK") + "d4E5f6"), "half a backup copy");
    }
    for (const char* saved : {"family.orf", "link.orf"}) {
        jobs.saveFile((folder / saved).string());
        waitUntilIdle();
    }
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(entriesIn(folder.path()), 3) << "the data file, the link and its folder";
    EXPECT_EQ(entriesIn(real), 1) << "only the data file";
}
