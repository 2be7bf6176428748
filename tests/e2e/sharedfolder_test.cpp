// Saving in a family folder that every user may write into (mode 1777), as a user of the running
// program meets it when another user has planted a link at the backup's name.

#include "tests/e2e/runningprogram.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SavingInASharedFolder : public RunningProgram {};

} // namespace

TEST_F(SavingInASharedFolder, ABackupLinkThatAnotherUserPlantedIsReplacedAndItsTargetKept)
{
    if (::geteuid() != 0 || !nobodyId())
        GTEST_SKIP() << "needs the superuser, to plant a link as the user nobody";
    TemporaryFolder folder;
    fs::permissions(folder.path(), fs::perms(0755));  // nobody must reach the shared folder
    const fs::path shared = folder / "family";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    const fs::path precious = folder / "letters.txt";
    writeWholeFile(precious, "the user's letters");
    const fs::path file = shared / "tree.orf";
    const std::string bytes = familyFile();
    writeWholeFile(file, bytes);
    const std::string target = precious.string();
    const std::string backup = (shared / "tree.BAK").string();
    ASSERT_TRUE(runAsNobody([&] { return ::symlink(target.c_str(), backup.c_str()) == 0; }));

    startProgram({file.string()});
    const ino_t before = inodeOf(file);
    focusMain();
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(file) != before; }))
        << "the data file was not saved";
    EXPECT_FALSE(session.screen().shows("QMessageBox"));
    EXPECT_EQ(readWholeFile(precious), "the user's letters");
    EXPECT_FALSE(fs::is_symlink(backup));
    EXPECT_EQ(readWholeFile(backup), bytes);
    EXPECT_EQ(readWholeFile(file).substr(0, 4), "TREE");
    quit();

    // The saved file opens again with the family in it.
    startProgram({file.string()});
    const Screen reopened = session.screen();
    ASSERT_NE(reopened.mainWindow(), nullptr);
    EXPECT_EQ(reopened.mainWindow()->title, programTitle + " - " + file.string());
    EXPECT_GT(reopened.mainWindow()->personCount(), 1);
    quit();
}
