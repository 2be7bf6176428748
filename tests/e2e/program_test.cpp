// The program as a user meets it: the real binary on a virtual display, a fresh home and profile,
// driven by key presses and mouse clicks, checked by what it shows and what it writes to disk.
// Here: starting, ending, and what a save leaves on disk.

#include "bench/support/databasegenerator.h"
#include "tests/e2e/runningprogram.h"
#include "tests/support/testsupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST_F(RunningProgram, StartsWithItsMarksInOrderAndExitsWithCode0)
{
    const Screen shown = startProgram();
    ASSERT_NE(shown.mainWindow(), nullptr);
    EXPECT_EQ(shown.mainWindow()->title, programTitle);
    EXPECT_EQ(shown.mainWindow()->status.substr(0, 1), "1") << "a new database holds one person";
    std::string marks = session.output();
    if (const auto printerText = marks.find(noPrinterText); printerText != std::string::npos)
        marks.erase(printerText, std::string(noPrinterText).size() + 1);
    EXPECT_EQ(marks, "1 2 3 4 2.1 2.2 2.2.12.2.22.3 2.4 2.5 2.6 2.7 5 6 ");

    focusMain();
    session.keys("ctrl+q");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(fs::exists(session.configFolder() / "ORVAN.INI")) << "the settings are saved at the end";
}

TEST_F(RunningProgram, WithoutItsResourceModuleItSaysSoAndExitsWithCode1)
{
    fs::remove(session.programFolder() / "ORVAN.rc");
    session.start();
    const auto box = session.waitFor([](const Screen& shown) { return shown.shows("QMessageBox"); });
    ASSERT_TRUE(box);
    EXPECT_EQ(box->window("QMessageBox")->message, "Sorry, please recheck your libpath for .; and run install.cmd !");
    EXPECT_FALSE(box->mainWindow());
    session.focus(*box->window("QMessageBox"));
    session.keys("Return");
    EXPECT_EQ(session.waitForExit(), 1);
    EXPECT_FALSE(fs::exists(session.configFolder() / "ORVAN.INI")) << "no settings are saved";
}

TEST_F(RunningProgram, OpensTheFileOnTheCommandLineAndSavesByKeyboardWithABackup)
{
    const fs::path original = session.dataFolder() / "family.orf";
    writeWholeFile(original, familyFile());
    Screen shown = startProgram({original.string()});
    ASSERT_NE(shown.mainWindow(), nullptr);
    EXPECT_EQ(shown.mainWindow()->title, programTitle + " - " + original.string());
    EXPECT_EQ(shown.mainWindow()->personCount(), 5) << shown.mainWindow()->status;

    // Save as: the dialog by its key, the new name typed.
    const fs::path copy = session.dataFolder() / "copy.orf";
    focusMain();
    session.keys("ctrl+shift+s");
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFileDialog"); });
    ASSERT_TRUE(dialog);
    session.focus(*dialog->window("QFileDialog"));
    session.type(copy.string());
    session.keys("Return");
    shown = waitUntilIdle();
    ASSERT_NE(shown.mainWindow(), nullptr);
    EXPECT_EQ(shown.mainWindow()->title, programTitle + " - " + copy.string());
    const std::string saved = readWholeFile(copy);
    ASSERT_FALSE(saved.empty());

    // Save: the old file becomes the backup, the new one is written anew with the same content.
    const ino_t before = inodeOf(copy);
    focusMain();
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(copy) != before; }));
    EXPECT_EQ(readWholeFile(session.dataFolder() / "copy.BAK"), saved);
    EXPECT_EQ(readWholeFile(copy), saved);
    focusMain();
    session.keys("ctrl+q");
    ASSERT_EQ(session.waitForExit(), 0);

    // Loaded again and saved again, byte for byte the same.
    startProgram({copy.string()});
    const ino_t reloaded = inodeOf(copy);
    focusMain();
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(copy) != reloaded; }));
    EXPECT_EQ(readWholeFile(copy), saved);
    focusMain();
    session.keys("ctrl+q");
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(RunningProgram, ASaveKilledHalfWayLeavesTheOldOrTheNewFileWhole)
{
    const fs::path big = session.dataFolder() / "big.orf";
    writeWholeFile(big, generateDataFile(GeneratorOptions::forPersons(500)));
    const fs::path target = session.dataFolder() / "small.orf";
    const std::string oldBytes = familyFile();
    writeWholeFile(target, oldBytes);
    // The save as below is held where its temporary file is finished and about to replace the old
    // file, and killed there.
    TemporaryFolder notices;
    const fs::path held = notices / "held";
    setenv("LD_PRELOAD", ORVAN_HOLD_RENAME_LIBRARY, 1);
    setenv("ORVAN_HOLD_RENAME_ONTO", fs::canonical(target).c_str(), 1);   // as the program's folder handle names it
    setenv("ORVAN_HOLD_NOTICE", held.c_str(), 1);
    startProgram({big.string()});
    for (const char* name : {"LD_PRELOAD", "ORVAN_HOLD_RENAME_ONTO", "ORVAN_HOLD_NOTICE"})
        unsetenv(name);

    // The program's own save of the big file is the new content.
    const ino_t loaded = inodeOf(big);
    focusMain();
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(big) != loaded; }));
    const std::string newBytes = readWholeFile(big);
    ASSERT_NE(newBytes, oldBytes);

    const ino_t before = inodeOf(target);
    focusMain();
    session.keys("ctrl+shift+s");
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFileDialog"); });
    ASSERT_TRUE(dialog);
    session.focus(*dialog->window("QFileDialog"));
    session.type(target.string());
    session.keys("Return");
    const auto replace = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
    ASSERT_TRUE(replace) << "no question before replacing the file";
    session.focus(*replace->window("QMessageBox"));
    session.keys("y");
    // Held, or (a save that writes over the old file in place) ended without ever being held.
    ASSERT_TRUE(session.waitFor([&](const Screen& now) {
        return fs::exists(held) || (isIdle(now) && inodeOf(target) != before) || readWholeFile(target) != oldBytes;
    }));
    ASSERT_TRUE(fs::exists(held)) << "the file was replaced without a finished temporary file beside it";
    // Compared as booleans: a failure printing both files would bury the message under 100 KB.
    const std::string temporaryBytes = readWholeFile(readWholeFile(held));
    EXPECT_TRUE(temporaryBytes == newBytes) << "the temporary file is not the whole new content ("
                                            << temporaryBytes.size() << " of " << newBytes.size() << " bytes)";
    session.killProgram();
    EXPECT_TRUE(readWholeFile(target) == oldBytes) << "the old file did not stay whole";
}

