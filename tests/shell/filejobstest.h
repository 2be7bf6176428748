#pragma once

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/currentfilename.h"
#include "shell/gfilejobs.h"
#include "shell/mainsettings.h"
#include "tests/shell/recordinghost.h"
#include "tests/shell/scriptedmessenger.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

    // Whether a file in `folder` can be made immutable, for steps that run where a skip would not
    // be seen (a child process).
    static bool possibleIn(const std::filesystem::path& folder)
    {
        const auto probe = folder / "immutable-probe";
        writeWholeFile(probe, "");
        const bool possible = ImmutableFile(probe).isSet();
        std::filesystem::remove(probe);
        return possible;
    }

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

// The open, save and load jobs with the program's texts, a recorded main window and scripted
// message boxes and dialogs, on real files in a folder of the test's own.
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
