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
    explicit FailingStep(Step step) { TempFileBeside::failStepForTesting(step); }
    ~FailingStep() { TempFileBeside::failStepForTesting(std::nullopt); }
};

} // namespace

// Whichever step fails (a full disk, a failing device), the old file is whole and nothing is left.
TEST(TempFileBeside, AFailingStepKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TemporaryFolder folder;
    const auto data = folder / "family.orf";
    const auto backup = folder / "family.BAK";
    for (const Step step : {Step::write, Step::close, Step::sync, Step::rename}) {
        SCOPED_TRACE(int(step));
        writeWholeFile(data, "old data");
        writeWholeFile(backup, "last good backup");
        {
            FailingStep failing(step);
            EXPECT_FALSE(replaceFile(data, "new data"));
            EXPECT_FALSE(DosCopy(data, backup));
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
