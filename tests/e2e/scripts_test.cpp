// Scripts as a user meets them in the running program: the Scripts menu and its profile, the run
// dialog, the output window, Stop.

#include "tests/e2e/programsession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned long scriptsMenu = 1006;
constexpr unsigned long firstEntryItem = 1421;
constexpr unsigned long openToolButton = 104;
constexpr unsigned long closeOutputButton = 175;
constexpr unsigned long stopButton = 176;
constexpr unsigned long saveOutputButton = 177;
constexpr unsigned long optionsMenu = 1005;
constexpr unsigned long searchItem = 108;
constexpr unsigned long searchEventsButton = 9012;

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

const ShownWindow* outputWindow(const Screen& shown)
{
    return shown.window("GScriptWindow");
}

// The output has ended: the output window can be closed.
bool outputEnded(const Screen& shown)
{
    const ShownWindow* output = outputWindow(shown);
    return output && output->button(closeOutputButton) && output->button(closeOutputButton)->enabled;
}

class ScriptsInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!session.displayProblem().empty())
            GTEST_SKIP() << "no virtual X display, so the program cannot be driven: " << session.displayProblem();
    }

    fs::path scripts() const { return session.programFolder() / "ORXs"; }
    fs::path profile() const { return session.configFolder() / "ORVAN.INI"; }

    // Started, with the main window shown and not busy.
    void startIdle()
    {
        session.start();
        ASSERT_TRUE(session.waitFor(isIdle)) << "the program did not become idle: " << session.output();
    }

    static bool isIdle(const Screen& shown)
    {
        const ShownWindow* main = shown.mainWindow();
        const ShownControl* open = main ? main->button(openToolButton) : nullptr;
        return open && open->enabled && !shown.openMenu() && !shown.shows("QFileDialog")
            && !shown.shows("QMessageBox") && !shown.shows("GScriptDialog");
    }

    // Opens a drop-down of the menu bar with a click and clicks its item; the screen with the menu
    // open, or nothing when the item is not there.
    std::optional<Screen> chooseItem(unsigned long menuId, unsigned long itemId)
    {
        const Screen shown = session.screen();
        const ShownControl* entry = shown.mainWindow() ? shown.mainWindow()->barEntry(menuId) : nullptr;
        if (!entry)
            return std::nullopt;
        session.click(entry->place);
        const auto opened = session.waitFor([&](const Screen& now) { return now.openMenu() && !now.openMenu()->menuItems.empty(); });
        const ShownControl* item = opened ? opened->openMenu()->menuItem(itemId) : nullptr;
        if (!item) {
            session.keys("Escape");
            return std::nullopt;
        }
        session.click(item->place);
        return opened;
    }

    // Closes the ended output window with Esc; the program is idle again.
    void closeOutput()
    {
        const Screen now = session.screen();
        ASSERT_TRUE(outputWindow(now));
        session.focus(*outputWindow(now));
        session.keys("Escape");
        EXPECT_TRUE(session.waitFor([](const Screen& later) { return !outputWindow(later) && isIdle(later); }));
    }

    void quit()
    {
        const Screen now = session.screen();
        ASSERT_TRUE(now.mainWindow());
        session.focus(*now.mainWindow());
        session.keys("ctrl+q");
        ASSERT_EQ(session.waitForExit(), 0);
    }

    ProgramSession session;
};

}  // namespace

TEST_F(ScriptsInTheProgram, AMenuEntryWhoseScriptIsGoneStaysAndSaysItCannotBeRun)
{
    writeText(profile(), "[REXXSCRIPTS]\n1=renamed.orx\n2=../outside.orx\n");
    startIdle();
    const auto menu = chooseItem(scriptsMenu, firstEntryItem);
    ASSERT_TRUE(menu) << "the entry of the missing script is not on the Scripts menu";
    EXPECT_EQ(menu->openMenu()->menuItem(firstEntryItem)->text, "0 ");
    EXPECT_EQ(menu->openMenu()->menuItem(firstEntryItem + 1), nullptr) << "a name outside the script folder";

    const auto told = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
    ASSERT_TRUE(told) << "choosing it said nothing";
    EXPECT_EQ(told->window("QMessageBox")->message, "This script file cannot be read. renamed.orx");
    EXPECT_FALSE(told->shows("GScriptWindow"));
    session.focus(*told->window("QMessageBox"));
    session.keys("Return");
    ASSERT_TRUE(session.waitFor(isIdle)) << "the program stayed busy";

    quit();
    const std::string saved = fileText(profile());
    EXPECT_NE(saved.find("[REXXSCRIPTS]\n1=renamed.orx\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("outside"), std::string::npos) << saved;
}

TEST_F(ScriptsInTheProgram, TheOutputIsSavedUnderTheNameTheUserTyped)
{
    writeText(scripts() / "hello.orx", "/* <><><English:Hello:English> */ say 'hello'\n");
    writeText(profile(), "[REXXSCRIPTS]\n1=hello.orx\n");
    startIdle();
    ASSERT_TRUE(chooseItem(scriptsMenu, firstEntryItem));
    const auto ended = session.waitFor(outputEnded);
    ASSERT_TRUE(ended) << "the script did not run to its end";

    session.click(outputWindow(*ended)->button(saveOutputButton)->place);
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFileDialog"); });
    ASSERT_TRUE(dialog);
    const fs::path typed = session.dataFolder() / "greeting";
    session.focus(*dialog->window("QFileDialog"));
    session.type(typed.string());
    session.keys("Return");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("QFileDialog"); }));
    EXPECT_TRUE(session.waitFor([&](const Screen&) { return fs::exists(typed); }, 10s)) << "nothing written as typed";
    EXPECT_EQ(fileText(typed), "hello\r\n");
    EXPECT_FALSE(fs::exists(typed.string() + ".out"));
    closeOutput();
}

TEST_F(ScriptsInTheProgram, StopEndsAScriptBlockedInAReadWhileAnOpenSearchWindowStaysUsable)
{
    const fs::path fifo = session.dataFolder() / "nobody-writes";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeText(scripts() / "reader.orx", "/* <><><English:Reader:English> */\nsay 'reading'\n"
                                        "x = linein('" + fifo.string() + "')\nsay 'read' x\n");
    writeText(profile(), "[REXXSCRIPTS]\n1=reader.orx\n");
    startIdle();
    const auto searchControl = [](const Screen& now, unsigned long id) -> const ShownControl* {
        const ShownWindow* search = now.window("GSearchWindow");
        return search ? search->button(id) : nullptr;
    };
    ASSERT_TRUE(chooseItem(optionsMenu, searchItem));
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return searchControl(now, searchEventsButton) && isIdle(now); }));

    ASSERT_TRUE(chooseItem(scriptsMenu, firstEntryItem));
    const auto blocked = session.waitFor([](const Screen& now) {
        const ShownWindow* output = outputWindow(now);
        return output && output->lines == std::vector<std::string>{"reading"};
    });
    ASSERT_TRUE(blocked) << "the script did not start reading";
    ASSERT_FALSE(isIdle(*blocked)) << "busy while the script runs";

    // The search window takes a click while the script waits, once it is moved out from under the
    // output window (which covers the main window), as a user would.
    const ScreenRect covered = outputWindow(*blocked)->place;
    session.moveWindow(*blocked->window("GSearchWindow"), covered.x + covered.width + 20, covered.y + 20);
    const auto moved = session.waitFor([&](const Screen& now) {
        return now.window("GSearchWindow") && now.window("GSearchWindow")->place.x >= covered.x + covered.width;
    });
    ASSERT_TRUE(moved);
    const ShownControl* events = searchControl(*moved, searchEventsButton);
    ASSERT_TRUE(events && events->enabled && !events->on);
    session.clickAt(events->place.x + 6, events->place.centreY());
    EXPECT_TRUE(session.waitFor([&](const Screen& now) {
        return searchControl(now, searchEventsButton) && searchControl(now, searchEventsButton)->on;
    })) << "the search window took no click while the script ran";

    const auto output = session.screen();
    ASSERT_TRUE(outputWindow(output));
    session.click(outputWindow(output)->button(stopButton)->place);
    const auto stopped = session.waitFor(outputEnded);
    ASSERT_TRUE(stopped) << "Stop did not end the script blocked in its read";
    EXPECT_NE(outputWindow(*stopped)->title.find("(rc=-4/"), std::string::npos) << outputWindow(*stopped)->title;
    EXPECT_EQ(std::count(outputWindow(*stopped)->lines.begin(), outputWindow(*stopped)->lines.end(), "read "), 0);
    closeOutput();
}
