// Scripts as a user meets them in the running program: the Scripts menu and its profile, the run
// dialog, the output window, Stop.

#include "tests/e2e/runningprogram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Control ids by which ShownWindow::button finds the output window's Stop and save-output buttons
// and the search window's Events box.
constexpr unsigned long stopButton = 176;
constexpr unsigned long saveOutputButton = 177;
constexpr unsigned long searchEventsButton = 9012;

// Null when no output window is shown.
const ShownWindow* outputWindow(const Screen& shown)
{
    return shown.window("GScriptWindow");
}

// The output has ended: the output window can be closed.
bool outputEnded(const Screen& shown)
{
    // While the window is being built, the window or its close button may be missing, so each is
    // checked before enabled is read.
    const ShownWindow* output = outputWindow(shown);
    return output && output->button(scriptCloseButton) && output->button(scriptCloseButton)->enabled;
}

class ScriptsInTheProgram : public RunningProgram {
protected:
    fs::path scripts() const { return session.programFolder() / "ORXs"; }
    fs::path profile() const { return session.configFolder() / "ORVAN.INI"; }

    // Closes the ended output window with Esc; the program is idle again.
    void closeOutput()
    {
        // One snapshot, so that the assertion and the focus refer to the same window.
        const Screen now = session.screen();
        ASSERT_TRUE(outputWindow(now));
        session.focus(*outputWindow(now));
        session.keys("Escape");
        // Waits for two things: the window must be gone and the program idle.
        EXPECT_TRUE(session.waitFor([](const Screen& later) { return !outputWindow(later) && isIdle(later); }));
    }
};

}  // namespace

TEST_F(ScriptsInTheProgram, AMenuEntryWhoseScriptIsGoneStaysAndSaysItCannotBeRun)
{
    // Two entries. The first names a file that is not in the script folder. The second climbs out
    // of that folder with "../". Only the first must stay on the menu.
    writeWholeFile(profile(), "[REXXSCRIPTS]\n1=renamed.orx\n2=../outside.orx\n");
    startProgram();
    const auto menu = choose(scriptsMenu, firstScriptItem);
    ASSERT_TRUE(menu) << "the entry of the missing script is not on the Scripts menu";
    EXPECT_EQ(menu->openMenu()->menuItem(firstScriptItem)->text, "0 ");
    // The entry after the first one is absent: the outside name was dropped when the menu was
    // built.
    EXPECT_EQ(menu->openMenu()->menuItem(firstScriptItem + 1), nullptr) << "a name outside the script folder";

    const auto told = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
    ASSERT_TRUE(told) << "choosing it said nothing";
    // The text is compared exactly: the fixed wording, the full path under the script folder, and
    // the system's own text for ENOENT. That text comes from generic_category, so it matches
    // whatever the C library says.
    EXPECT_EQ(told->window("QMessageBox")->message, "This script file cannot be read. " + (scripts() / "renamed.orx").string() +
                                                        " " + std::error_code(ENOENT, std::generic_category()).message());
    // A script that cannot be read opens no output window.
    EXPECT_FALSE(told->shows("GScriptWindow"));
    session.focus(*told->window("QMessageBox"));
    session.keys("Return");
    ASSERT_TRUE(session.waitFor(isIdle)) << "the program stayed busy";

    quit();
    // The profile is written at exit, so it is read only after quit.
    const std::string saved = readWholeFile(profile());
    // The missing script keeps its entry under the same number, while the outside name leaves no
    // trace at all.
    EXPECT_NE(saved.find("[REXXSCRIPTS]\n1=renamed.orx\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("outside"), std::string::npos) << saved;
}

TEST_F(ScriptsInTheProgram, TheOutputIsSavedUnderTheNameTheUserTyped)
{
    writeWholeFile(scripts() / "hello.orx", "/* <><><English:Hello:English> */ say 'hello'\n");
    writeWholeFile(profile(), "[REXXSCRIPTS]\n1=hello.orx\n");
    startProgram();
    ASSERT_TRUE(choose(scriptsMenu, firstScriptItem));
    const auto ended = session.waitFor(outputEnded);
    ASSERT_TRUE(ended) << "the script did not run to its end";

    session.click(outputWindow(*ended)->button(saveOutputButton)->place);
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFileDialog"); });
    ASSERT_TRUE(dialog);
    // The name is typed without an extension.
    const fs::path typed = session.dataFolder() / "greeting";
    session.focus(*dialog->window("QFileDialog"));
    session.type(typed.string());
    session.keys("Return");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("QFileDialog"); }));
    EXPECT_TRUE(session.waitFor([&](const Screen&) { return fs::exists(typed); })) << "nothing written as typed";
    // The saved output ends its line with CR LF.
    EXPECT_EQ(readWholeFile(typed), "hello\r\n");
    // No extension was appended to the typed name.
    EXPECT_FALSE(fs::exists(typed.string() + ".out"));
    closeOutput();
}

TEST_F(ScriptsInTheProgram, StopEndsAScriptBlockedInAReadWhileAnOpenSearchWindowStaysUsable)
{
    const fs::path fifo = session.dataFolder() / "nobody-writes";
    // Opening a FIFO for reading blocks until some process opens it for writing. No process does,
    // so the script waits inside linein until it is stopped.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeWholeFile(scripts() / "reader.orx", "/* <><><English:Reader:English> */\nsay 'reading'\n"
                                        "x = linein('" + fifo.string() + "')\nsay 'read' x\n");
    writeWholeFile(profile(), "[REXXSCRIPTS]\n1=reader.orx\n");
    startProgram();
    // Returns the search window's control with that id, or null while the search window is not
    // shown.
    const auto searchControl = [](const Screen& now, unsigned long id) -> const ShownControl* {
        const ShownWindow* search = now.window("GSearchWindow");
        return search ? search->button(id) : nullptr;
    };
    ASSERT_TRUE(choose(settingsMenu, searchItem));
    // The search window is open and the program idle before the script starts, so the window
    // exists before the program turns busy.
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return searchControl(now, searchEventsButton) && isIdle(now); }));

    ASSERT_TRUE(choose(scriptsMenu, firstScriptItem));
    const auto blocked = session.waitFor([](const Screen& now) {
        const ShownWindow* output = outputWindow(now);
        // Exactly one line, "reading": the script has reached linein but has not got past it.
        return output && output->lines == std::vector<std::string>{"reading"};
    });
    ASSERT_TRUE(blocked) << "the script did not start reading";
    ASSERT_FALSE(isIdle(*blocked)) << "busy while the script runs";

    // The search window takes a click while the script waits, once it is moved out from under the
    // output window (which covers the main window), as a user would.
    const ScreenRect covered = outputWindow(*blocked)->place;
    // Places the search window 20 pixels right of the output window's right edge and 20 pixels
    // below its top.
    session.moveWindow(*blocked->window("GSearchWindow"), covered.x + covered.width + 20, covered.y + 20);
    const auto moved = session.waitFor([&](const Screen& now) {
        return now.window("GSearchWindow") && now.window("GSearchWindow")->place.x >= covered.x + covered.width;
    });
    ASSERT_TRUE(moved);
    const ShownControl* events = searchControl(*moved, searchEventsButton);
    // The box starts off, so a click that turns it on shows that the window took the click.
    ASSERT_TRUE(events && events->enabled && !events->on);
    // Clicks 6 pixels in from the left edge at the vertical centre, on the box itself: a wide
    // control takes no click in its empty right part.
    session.clickAt(events->place.x + 6, events->place.centreY());
    EXPECT_TRUE(session.waitFor([&](const Screen& now) {
        return searchControl(now, searchEventsButton) && searchControl(now, searchEventsButton)->on;
    })) << "the search window took no click while the script ran";

    const auto output = session.screen();
    ASSERT_TRUE(outputWindow(output));
    session.click(outputWindow(output)->button(stopButton)->place);
    const auto stopped = session.waitFor(outputEnded);
    ASSERT_TRUE(stopped) << "Stop did not end the script blocked in its read";
    // The same return code that a stopped endless loop shows, unlike "(rc=0/0)" for a script that
    // runs to its end.
    EXPECT_NE(outputWindow(*stopped)->title.find("(rc=-4/"), std::string::npos) << outputWindow(*stopped)->title;
    // linein never returned. Had it returned an empty x, the line would read "read " (the word, a
    // blank, nothing), and that line must not appear.
    EXPECT_EQ(std::count(outputWindow(*stopped)->lines.begin(), outputWindow(*stopped)->lines.end(), "read "), 0);
    closeOutput();
}
