#pragma once

// The fixture of the tests of saving where families keep their files, as two members of a family
// and a user outside it.

#include "tests/shell/filejobstest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
