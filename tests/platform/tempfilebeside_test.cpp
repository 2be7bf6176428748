#include "platform/tempfilebeside.h"

#include "platform/dosservices.h"
#include "tests/support/testsupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using Step = TempFileBeside::Step;

std::ptrdiff_t entriesIn(const std::filesystem::path& folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

// The id of a process that has ended (a child that exited at once and was reaped).
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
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
            EXPECT_FALSE(replaceFile(data, "new data"));
            int copyError = 0;
            EXPECT_FALSE(DosCopy(data, backup, copyError));
            EXPECT_EQ(copyError, ENOSPC);
            TempFileBeside temp(data);
            const bool replaced = temp.writeAll("new data") && temp.syncAndClose() && temp.renameOver();
            EXPECT_FALSE(replaced);
            EXPECT_EQ(temp.error(), ENOSPC);
        }
        EXPECT_EQ(readWholeFile(data), "old data");
        EXPECT_EQ(readWholeFile(backup), "last good backup");
        EXPECT_EQ(entriesIn(folder.path()), 2);
    }
    EXPECT_TRUE(replaceFile(data, "new data"));
    EXPECT_TRUE(DosCopy(data, backup));
    EXPECT_EQ(readWholeFile(backup), "new data");
    EXPECT_EQ(entriesIn(folder.path()), 2);
}

TEST(TempFileBeside, TheNextReplacementRemovesWhatKilledSavesOfTheSameFileLeft)
{
    TemporaryFolder folder;
    const auto data = folder / "family.orf";
    const std::string dead = std::to_string(endedProcess());
    const std::string alive = std::to_string(::getppid());
    const auto killedSave = folder / ("family.orf.orvantmp-" + dead + "-a1B2c3");
    const auto runningSave = folder / ("family.orf.orvantmp-" + alive + "-d4E5f6");
    const auto otherFile = folder / ("other.orf.orvantmp-" + dead + "-g7H8i9");
    const auto notOurs = folder / "family.orf.orvantmp-notes";
    const auto earlierRunWithOurId = folder / ("family.orf.orvantmp-" + std::to_string(::getpid()) + "-j0K1l2");
    for (const auto& path : {killedSave, runningSave, otherFile, notOurs, earlierRunWithOurId})
        writeWholeFile(path, "half a file");

    // The temporary file that is open during a save is named so that it can be recognised later.
    {
        TempFileBeside temp(data);
        const std::string name = temp.path().filename().string();
        EXPECT_EQ(name.rfind("family.orf.orvantmp-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(killedSave));
    EXPECT_FALSE(std::filesystem::exists(earlierRunWithOurId));
    EXPECT_TRUE(std::filesystem::exists(runningSave)) << "its process may still be saving";
    EXPECT_TRUE(std::filesystem::exists(otherFile)) << "only leftovers of the file being saved";
    EXPECT_TRUE(std::filesystem::exists(notOurs));
    EXPECT_EQ(TempFileBeside::removeLeftovers(folder / "other.orf"), 1);
}

// A real failure, not an injected one, carries the system's errno too.
TEST(TempFileBeside, AFolderThatIsNotThereIsReportedAsSuch)
{
    TemporaryFolder folder;
    writeWholeFile(folder / "family.orf", "data");
    TempFileBeside temp(folder / "missing" / "family.orf");
    EXPECT_FALSE(temp.isOpen());
    EXPECT_EQ(temp.error(), ENOENT);
    int copyError = 0;
    EXPECT_FALSE(DosCopy(folder / "family.orf", folder / "missing" / "family.BAK", copyError));
    EXPECT_EQ(copyError, ENOENT);
    EXPECT_FALSE(DosCopy(folder / "absent.orf", folder / "family.BAK", copyError));
    EXPECT_EQ(copyError, ENOENT);
}

// A replaced link would leave the file it names with the old data, and the user's link gone.
TEST(TempFileBeside, ALinkStaysALinkAndTheFileItNamesIsReplaced)
{
    TemporaryFolder folder;
    const auto real = folder / "real";
    std::filesystem::create_directory(real);
    writeWholeFile(real / "family.orf", "old data");
    writeWholeFile(real / "family.BAK", "old backup");
    std::filesystem::create_symlink(real / "family.orf", folder / "absolute.orf");
    std::filesystem::create_symlink("real/family.orf", folder / "relative.orf");
    std::filesystem::create_symlink("relative.orf", folder / "chain.orf");
    std::filesystem::create_symlink("real/new.orf", folder / "dangling.orf");
    std::filesystem::create_symlink(real / "family.BAK", folder / "family.BAK");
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
        EXPECT_TRUE(replaceFile(folder / link, bytes));
        EXPECT_TRUE(std::filesystem::is_symlink(folder / link));
        EXPECT_EQ(readWholeFile(file), bytes);
    }
    // A backup copy through a link, and the leftovers of a killed copy beside the file it names.
    writeWholeFile(real / "family.BAK.orvantmp-999999999-a1B2c3", "half a copy");
    EXPECT_TRUE(DosCopy(folder / "absolute.orf", folder / "family.BAK"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "family.BAK"));
    EXPECT_EQ(readWholeFile(real / "family.BAK"), "new data through chain.orf");
    EXPECT_EQ(entriesIn(real), 3) << "family.orf, new.orf and family.BAK, nothing left beside them";

    // A loop of links names no file: nothing is written, and the links stay.
    std::filesystem::create_symlink("loop-b.orf", folder / "loop-a.orf");
    std::filesystem::create_symlink("loop-a.orf", folder / "loop-b.orf");
    TempFileBeside looped(folder / "loop-a.orf");
    EXPECT_FALSE(looped.isOpen());
    EXPECT_EQ(looped.error(), ELOOP);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "loop-a.orf"));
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
