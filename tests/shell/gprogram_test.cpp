#include "shell/gprogram.h"

#include "platform/iprofile.h"
#include "shell/gmainwindow.h"
#include "shell/mainsettings.h"
#include "shell/startupmarks.h"
#include "tests/shell/scriptedmessenger.h"
#include "tests/support/testsupport.h"
#include "tree/layout/gtreesettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The whole program, from the resource module to the saved settings, in a configuration folder of
// its own; the main window is closed as soon as the message loop runs.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        previousConfig = old ? old : "";
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        setStartupMarkSink([this](std::string_view mark) { marks += mark; });
    }
    ~ProgramTest() override
    {
        setStartupMarkSink({});
        if (previousConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
        resetMainSettings();
        GTreeSettings::restoreDefaults();
    }

    int runAndClose(const std::optional<std::string>& argument = std::nullopt)
    {
        marks.clear();
        // Closes the main window once it is there and the message loop runs; a window that stays
        // open fails the test and ends the loop instead of hanging the run.
        QTimer closer;
        QElapsedTimer running;
        running.start();
        bool closed = false;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (mainWindow && !closed) {
                closed = true;
                mainWindow->close();
            } else if (running.elapsed() > 30000) {
                ADD_FAILURE() << "The main window did not close within 30 s";
                QCoreApplication::quit();
            }
        });
        closer.start(10);
        return runProgram(argument);
    }

    TemporaryFolder config;
    std::string previousConfig;
    ScriptedMessenger messenger;
    std::string marks;
};

} // namespace

TEST_F(ProgramTest, MarksComeInOrderAndTheSettingsSurviveARestart)
{
    EXPECT_EQ(runAndClose(), 0);
    EXPECT_EQ(marks, "2 3 4 2.1 2.2 2.2.12.2.22.3 2.4 2.5 2.6 2.7 5 6 ");
    EXPECT_TRUE(messenger.shown.empty());
    {
        IProfile profile("ORVAN.INI");
        EXPECT_EQ(profile.integerWithKey("BBARVIS", "MAIN"), 1);
        EXPECT_GE(profile.integerWithKey("MAXX", "MAIN") - profile.integerWithKey("MINX", "MAIN"), 640);   // wider when the tool bar needs it
        EXPECT_TRUE(profile.containsKeyName("DETAIL", "GManTree"));
        EXPECT_TRUE(profile.containsKeyName("ASSIST", "GMankind"));
        profile.addOrReplaceElementWithKey("BBARVIS", 0, "MAIN");
        profile.addOrReplaceElementWithKey("LINE", 0, "GManTree");
        profile.flush();
    }
    resetMainSettings();
    GTreeSettings::restoreDefaults();
    EXPECT_EQ(runAndClose(), 0);
    EXPECT_EQ(marks, "2 3 4 2.1 2.2 2.3 2.4 2.5 2.6 2.7 5 6 ");
    IProfile profile("ORVAN.INI");
    EXPECT_EQ(profile.integerWithKey("BBARVIS", "MAIN"), 0);
    EXPECT_EQ(profile.integerWithKey("LINE", "GManTree"), 0);
}

TEST_F(ProgramTest, AFileThatCannotBeOpenedIsReportedAndForgotten)
{
    const std::string missing = (config.path() / "missing.orf").string();
    EXPECT_EQ(runAndClose(missing), 0);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_NE(messenger.shown[0].text.find(missing), std::string::npos);
    ASSERT_EQ(messenger.dialogs.size(), 1u);  // the open dialog follows, and is cancelled
    EXPECT_EQ(messenger.dialogs[0].initial, missing);
}
