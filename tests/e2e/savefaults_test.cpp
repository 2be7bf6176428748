// Saving data files that are not plain writable files, as a user meets it in the running program: a
// file made read-only, and a data file reached through a symbolic link, backed up beside the file it
// names, with a link at the backup's name that the backup replaces.

#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/e2e/runningprogram.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace fs = std::filesystem;

// Builds the bytes of a data file in memory: a database whose current person gets a name and a
// partner, written after the format's magic. The tests compare the files on disk with these bytes
// exactly.
std::string coupleFile()
{
    GMankind database;
    database.getCurrentPerson()->setName("Ahlgren");
    database.addPartner();
    std::ostringstream out;
    out << GMankind::magic;
    database.writeFile(out);
    return out.str();
}

class SavingUnusualFiles : public RunningProgram {
protected:
    // Focuses the main window first, so the keys go there and not to a dialog or side window that
    // may hold the focus.
    void pressInMain(const std::string& keys)
    {
        focusMain();
        session.keys(keys);
    }
};

} // namespace

TEST_F(SavingUnusualFiles, AReadOnlyDataFileIsKeptAndTheUserIsToldNothingWasSaved)
{
    const fs::path file = session.dataFolder() / "family.orf";
    const std::string bytes = coupleFile();
    writeWholeFile(file, bytes);
    // Mode 0444 lets no one write the file.
    fs::permissions(file, fs::perms(0444));
    // The inode tells a file that was replaced, for example by writing a new file and renaming it
    // over the old one, from a file that was left alone. Comparing its bytes alone cannot tell
    // these apart.
    const ino_t before = inodeOf(file);
    startProgram({file.string()});

    pressInMain("ctrl+s");
    const auto box = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
    ASSERT_TRUE(box) << "no word about the read-only file";
    const std::string message = box->window("QMessageBox")->message;
    // The message must name both the cause and the file's full path.
    EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    session.focus(*box->window("QMessageBox"));
    session.keys("Return");
    // The save dialog follows, for another name; the user cancels it.
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFileDialog"); });
    ASSERT_TRUE(dialog);
    session.focus(*dialog->window("QFileDialog"));
    session.keys("Escape");
    // Waits until the program is idle, so that no save is still running when the files are
    // checked.
    ASSERT_TRUE(session.waitFor(isIdle));

    EXPECT_EQ(readWholeFile(file), bytes);
    EXPECT_EQ(inodeOf(file), before);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
    EXPECT_FALSE(fs::exists(session.dataFolder() / "family.BAK")) << "no backup for a save that cannot happen";
    quit();
}

TEST_F(SavingUnusualFiles, ALinkedDataFileStaysALinkAndIsBackedUpBesideTheFileItNames)
{
    const fs::path real = session.dataFolder() / "real";
    fs::create_directory(real);
    const std::string bytes = coupleFile();
    writeWholeFile(real / "family.orf", bytes);
    writeWholeFile(real / "letters.txt", "the user's letters");
    // A decoy at the backup's name beside the link. The backup belongs beside the file the link
    // names, so this file must keep its content.
    writeWholeFile(session.dataFolder() / "family.BAK", "another file beside the link");
    const fs::path link = session.dataFolder() / "family.orf";
    // The relative target is resolved from the link's own folder, so the link names
    // real/family.orf.
    fs::create_symlink("real/family.orf", link);
    // A link at the backup's name that points to another of the user's files. The backup must
    // replace this link, not write through it into letters.txt.
    fs::create_symlink("letters.txt", real / "family.BAK");
    startProgram({link.string()});
    const Screen shown = session.screen();
    ASSERT_NE(shown.mainWindow(), nullptr);
    EXPECT_EQ(shown.mainWindow()->personCount(), 2) << shown.mainWindow()->status;

    const ino_t before = inodeOf(real / "family.orf");
    pressInMain("ctrl+s");
    // A save that writes a new file in place of the old one changes the inode, which is why the
    // wait looks for that change rather than only for idleness.
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(real / "family.orf") != before; }))
        << "the file the link names was not replaced";
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::is_symlink(real / "family.BAK"));
    EXPECT_EQ(readWholeFile(real / "family.BAK"), bytes);
    EXPECT_EQ(readWholeFile(real / "letters.txt"), "the user's letters");
    EXPECT_EQ(readWholeFile(session.dataFolder() / "family.BAK"), "another file beside the link");
    // Only the first four bytes are checked, so the check holds whatever follows them.
    EXPECT_EQ(readWholeFile(real / "family.orf").substr(0, 4), "TREE");
    // The title shows the path that was opened, the link, and not the file it resolves to.
    EXPECT_EQ(session.screen().mainWindow()->title, "Orvan Kin - " + link.string());
    quit();
}
