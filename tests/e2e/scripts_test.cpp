// Scripts as a user meets them in the running program: the Scripts menu and its profile, the run
// dialog, the output window, Stop.

#include "tests/e2e/programsession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned long scriptsMenu = 1006;
constexpr unsigned long firstEntryItem = 1421;
constexpr unsigned long openToolButton = 104;
constexpr unsigned long closeOutputButton = 175;
constexpr unsigned long saveOutputButton = 177;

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

    // Opens the Scripts menu with a click and clicks its item; the screen with the menu open, or
    // nothing when the item is not there.
    std::optional<Screen> chooseScriptsItem(unsigned long itemId)
    {
        const Screen shown = session.screen();
        const ShownControl* entry = shown.mainWindow() ? shown.mainWindow()->barEntry(scriptsMenu) : nullptr;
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
    const auto menu = chooseScriptsItem(firstEntryItem);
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
    ASSERT_TRUE(chooseScriptsItem(firstEntryItem));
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
