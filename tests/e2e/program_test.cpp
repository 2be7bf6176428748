// The program as a user meets it: the real binary on a virtual display, a fresh home and profile,
// driven by key presses and mouse clicks, checked by what it shows and what it writes to disk.

#include "bench/support/databasegenerator.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/e2e/programsession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned long fileMenu = 1002;
constexpr unsigned long viewMenu = 1004;
constexpr unsigned long settingsMenu = 1005;
constexpr unsigned long scriptsMenu = 1006;
constexpr unsigned long helpMenu = 1007;
constexpr unsigned long openButton = 104;
constexpr unsigned long saveButton = 105;
constexpr unsigned long printButton = 106;
constexpr unsigned long settingsButton = 107;
constexpr unsigned long searchButton = 108;
constexpr unsigned long orientationButton = 109;
constexpr unsigned long ancestorButton = 110;
constexpr unsigned long descendantButton = 111;
constexpr unsigned long siblingsButton = 112;
constexpr unsigned long barPositionButton = 115;
constexpr unsigned long newItem = 1020;
constexpr unsigned long exitItem = 1028;

const std::string programTitle = "Orvan Kin";
const std::string noPrinterText = "No printer found.";

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

ino_t inodeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A small family: a couple with one child, written as the program writes its files.
std::string familyFile()
{
    GMankind database;
    database.getCurrentPerson()->setName("Root");
    database.addPartner();
    database.addParents("Father", "Mother");
    std::ostringstream out;
    out << GMankind::magic;
    database.writeFile(out);
    return out.str();
}

bool hasModalWindow(const Screen& shown)
{
    for (const char* kind : {"QFileDialog", "QMessageBox", "GGenerationDialog", "GPrintDialog", "GScriptDialog"})
        if (shown.shows(kind))
            return true;
    return false;
}

class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!session.displayProblem().empty())
            GTEST_SKIP() << "no virtual X display, so the program cannot be driven: " << session.displayProblem();
    }

    // The main window is there and no job, script or question keeps the program busy.
    static bool isIdle(const Screen& shown)
    {
        const ShownWindow* main = shown.mainWindow();
        if (!main || shown.openMenu() || hasModalWindow(shown))
            return false;
        const ShownControl* open = main->button(openButton);
        return !open || open->enabled;   // the open button is disabled only while busy
    }

    Screen waitUntilIdle()
    {
        auto shown = session.waitFor(isIdle);
        EXPECT_TRUE(shown) << "the program did not become idle; it says: " << session.output();
        return shown.value_or(Screen{});
    }

    Screen startProgram(const std::vector<std::string>& arguments = {})
    {
        session.start(arguments);
        return waitUntilIdle();
    }

    // Gives the main window the keyboard, as a click into it would.
    void focusMain()
    {
        const Screen shown = session.screen();
        if (const ShownWindow* main = shown.mainWindow())
            session.focus(*main);
    }

    // Opens a drop-down of the menu bar with a click; the menu as it shows, or nothing.
    std::optional<Screen> openMenu(unsigned long menuId)
    {
        const Screen shown = session.screen();
        const ShownWindow* main = shown.mainWindow();
        const ShownControl* entry = main ? main->barEntry(menuId) : nullptr;
        if (!entry) {
            ADD_FAILURE() << "the menu bar shows no drop-down " << menuId;
            return std::nullopt;
        }
        session.click(entry->place);
        auto opened = session.waitFor([](const Screen& now) { return now.openMenu() && !now.openMenu()->menuItems.empty(); });
        if (!opened)
            ADD_FAILURE() << "drop-down " << menuId << " did not open";
        return opened;
    }

    void closeMenu()
    {
        session.keys("Escape");
        session.waitFor([](const Screen& now) { return !now.openMenu(); }, 5s);
    }

    // Chooses an item of a drop-down with the mouse.
    void choose(unsigned long menuId, unsigned long itemId)
    {
        const auto opened = openMenu(menuId);
        const ShownControl* item = opened ? opened->openMenu()->menuItem(itemId) : nullptr;
        if (!item) {
            ADD_FAILURE() << "menu " << menuId << " shows no item " << itemId;
            closeMenu();
            return;
        }
        session.click(item->place);
    }

    void press(unsigned long buttonId)
    {
        const Screen shown = session.screen();
        const ShownControl* button = shown.mainWindow() ? shown.mainWindow()->button(buttonId) : nullptr;
        if (!button) {
            ADD_FAILURE() << "the tool bar shows no button " << buttonId;
            return;
        }
        session.click(button->place);
    }

    // A window of this class opens; Esc (or its close box) ends it and the program is idle again.
    void expectWindowThatCloses(const std::string& className, bool escapeCloses = true)
    {
        const auto opened = session.waitFor([&](const Screen& shown) { return shown.shows(className); });
        ASSERT_TRUE(opened) << className << " did not open";
        const ShownWindow& window = *opened->window(className);
        if (escapeCloses) {
            session.focus(window);
            session.keys("Escape");
        } else {
            session.closeWindow(window);
        }
        EXPECT_TRUE(session.waitFor([&](const Screen& shown) { return !shown.shows(className) && isIdle(shown); }))
            << className << " did not close";
    }

    ProgramSession session;
};

} // namespace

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
    writeBytes(original, familyFile());
    Screen shown = startProgram({original.string()});
    ASSERT_NE(shown.mainWindow(), nullptr);
    EXPECT_EQ(shown.mainWindow()->title, programTitle + " - " + original.string());
    EXPECT_EQ(shown.mainWindow()->status.substr(0, 1), "4") << shown.mainWindow()->status;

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
    const std::string saved = readBytes(copy);
    ASSERT_FALSE(saved.empty());

    // Save: the old file becomes the backup, the new one is written anew with the same content.
    const ino_t before = inodeOf(copy);
    focusMain();
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(copy) != before; }));
    EXPECT_EQ(readBytes(session.dataFolder() / "copy.BAK"), saved);
    EXPECT_EQ(readBytes(copy), saved);
    focusMain();
    session.keys("ctrl+q");
    ASSERT_EQ(session.waitForExit(), 0);

    // Loaded again and saved again, byte for byte the same.
    startProgram({copy.string()});
    const ino_t reloaded = inodeOf(copy);
    focusMain();
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(copy) != reloaded; }));
    EXPECT_EQ(readBytes(copy), saved);
    focusMain();
    session.keys("ctrl+q");
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(RunningProgram, EveryMenuItemAndToolButtonDoesWhatItSaysOrIsDisabled)
{
    const fs::path file = session.dataFolder() / "family.orf";
    writeBytes(file, familyFile());
    writeBytes(session.programFolder() / "ORXs" / "hello.orx", "/* <><><English:Hello:English> */ say 'hello'\n");
    writeBytes(session.configFolder() / "ORVAN.INI", "[REXXSCRIPTS]\n1=hello.orx\n");
    Screen shown = startProgram({file.string()});
    ASSERT_NE(shown.mainWindow(), nullptr);
    const bool noPrinter = session.output().find(noPrinterText) != std::string::npos;

    using Trigger = std::function<void()>;
    using Effect = std::function<void(const Trigger&)>;
    const auto mainButton = [](const Screen& now, unsigned long id) {
        return now.mainWindow() ? now.mainWindow()->button(id) : nullptr;
    };
    const auto opens = [this](const std::string& className, bool escapeCloses = true) -> Effect {
        return [=, this](const Trigger& trigger) {
            trigger();
            expectWindowThatCloses(className, escapeCloses);
        };
    };
    // A button that stays down or up flips, and flips back the second time.
    const auto flips = [&](unsigned long button) -> Effect {
        return [&, button](const Trigger& trigger) {
            for (int time = 0; time < 2; ++time) {
                const ShownControl* shownButton = mainButton(session.screen(), button);
                ASSERT_NE(shownButton, nullptr);
                const bool wasDown = shownButton->on;
                trigger();
                EXPECT_TRUE(session.waitFor([&](const Screen& now) {
                    return mainButton(now, button) && mainButton(now, button)->on != wasDown && isIdle(now);
                })) << "button " << button << " did not change";
            }
        };
    };
    const auto setsOrientation = [&](bool horizontal) -> Effect {
        return [&, horizontal](const Trigger& trigger) {
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) {
                return mainButton(now, orientationButton) && mainButton(now, orientationButton)->on == horizontal;
            }));
        };
    };
    const auto zoomValue = [](const Screen& now) { return now.mainWindow() ? now.mainWindow()->sliderValue.value_or(-1) : -1; };
    const auto zooms = [&](int step) -> Effect {
        return [&, step](const Trigger& trigger) {
            if (step > 0 && zoomValue(session.screen()) == 9) {   // at the end: one step back first
                focusMain();
                session.keys("ctrl+minus");
                ASSERT_TRUE(session.waitFor([&](const Screen& now) { return zoomValue(now) == 8; }));
            }
            const int before = zoomValue(session.screen());
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) { return zoomValue(now) == before + step; }))
                << "zoom stayed at " << before;
        };
    };
    const auto togglesWindow = [&](const std::string& className) -> Effect {
        return [&, className](const Trigger& trigger) {
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) { return now.shows(className); })) << className;
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) { return !now.shows(className) && isIdle(now); }))
                << className << " stayed open";
        };
    };
    // A window that the suite does not know yet by name (settings, search): a new top-level one.
    const auto opensNewWindow = [&](const Trigger& trigger) {
        std::set<std::string> before;
        for (const ShownWindow& window : session.screen().windows)
            before.insert(window.className);
        trigger();
        const auto opened = session.waitFor([&](const Screen& now) {
            for (const ShownWindow& window : now.windows)
                if (!before.contains(window.className) && window.className != "QMenu" && window.className != "QTipLabel")
                    return true;
            return false;
        });
        ASSERT_TRUE(opened) << "no window opened";
        for (const ShownWindow& window : opened->windows)
            if (!before.contains(window.className) && window.className != "QMenu" && window.className != "QTipLabel")
                session.closeWindow(window);
        waitUntilIdle();
    };
    const auto saves = [&](const Trigger& trigger) {
        const ino_t before = inodeOf(file);
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(file) != before; }))
            << "the file was not written";
        EXPECT_TRUE(fs::exists(session.dataFolder() / "family.BAK"));
    };
    const auto togglesToolBar = [&](const Trigger& trigger) {
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return now.mainWindow() && !mainButton(now, openButton); }));
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return mainButton(now, openButton) != nullptr; }));
    };
    const auto movesToolBar = [&](const Trigger& trigger) {
        const int top = mainButton(session.screen(), openButton)->place.y;
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) {
            return mainButton(now, openButton) && mainButton(now, openButton)->place.y > top;
        })) << "the bar did not move below the tree";
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) {
            return mainButton(now, openButton) && mainButton(now, openButton)->place.y == top;
        }));
    };
    const auto runsScript = [&](const Trigger& trigger) {
        trigger();
        const auto ended = session.waitFor([](const Screen& now) {
            const ShownWindow* output = now.window("GScriptWindow");
            return output && output->button(175) && output->button(175)->enabled;
        });
        ASSERT_TRUE(ended) << "no output window, or its script did not end";
        EXPECT_EQ(ended->window("GScriptWindow")->lines, std::vector<std::string>{"hello"});
        session.focus(*ended->window("GScriptWindow"));
        session.keys("Escape");
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return !now.shows("GScriptWindow") && isIdle(now); }));
    };

    std::map<unsigned long, Effect> effects{
        {1022, opens("QFileDialog")},       {openButton, opens("QFileDialog")},
        {1024, saves},                      {saveButton, saves},
        {1026, opens("QFileDialog")},       {1030, opens("GPrintDialog")},
        {printButton, opens("GPrintDialog")}, {1042, opens("GGenerationDialog")},
        {ancestorButton, opens("GGenerationDialog")}, {1043, opens("GGenerationDialog")},
        {descendantButton, opens("GGenerationDialog")}, {1054, setsOrientation(true)},
        {1055, setsOrientation(false)},     {orientationButton, flips(orientationButton)},
        {1044, flips(siblingsButton)},      {siblingsButton, flips(siblingsButton)},
        {1061, zooms(1)},                   {1062, zooms(-1)},
        {1058, togglesWindow("GPersonListWindow")}, {1059, togglesWindow("GEvents")},
        {1060, togglesToolBar},             {barPositionButton, movesToolBar},
        {settingsButton, opensNewWindow},   {1450, opensNewWindow}, {1451, opensNewWindow},
        {1452, opensNewWindow},             {1453, opensNewWindow}, {108, opensNewWindow},
        {1420, opens("GScriptDialog")},     {1421, runsScript},
        {1008, opens("GHelpWindow", false)},
    };
    // Disabled where what they open is not there: no print queue, no settings or search window yet.
    const auto mayBeDisabled = [&](unsigned long id) {
        if (id == 1030 || id == printButton)
            return noPrinter;
        return id == settingsButton || id == searchButton || (id >= 1450 && id <= 1453);
    };
    const auto exercise = [&](unsigned long id, const std::string& text, bool enabled, const Trigger& trigger) {
        SCOPED_TRACE("command " + std::to_string(id) + " " + text);
        if (!enabled) {
            EXPECT_TRUE(mayBeDisabled(id)) << "disabled";
            return;
        }
        const auto effect = effects.find(id);
        if (effect == effects.end()) {
            ADD_FAILURE() << "enabled, and the suite knows nothing it should do";
            return;
        }
        effect->second(trigger);
        waitUntilIdle();
    };

    for (const unsigned long menuId : {fileMenu, viewMenu, settingsMenu, scriptsMenu, helpMenu}) {
        const auto opened = openMenu(menuId);
        ASSERT_TRUE(opened);
        const std::vector<ShownControl> items = opened->openMenu()->menuItems;
        closeMenu();
        for (const ShownControl& item : items)
            if (item.id != 0 && item.id != newItem && item.id != exitItem)
                exercise(item.id, item.text, item.enabled, [&, menuId, id = item.id] { choose(menuId, id); });
    }
    const std::vector<ShownControl> buttons = session.screen().mainWindow()->buttons;
    for (const ShownControl& button : buttons) {
        if (button.id == searchButton) {
            EXPECT_FALSE(button.enabled) << "the search button stays disabled; the Options menu opens the window";
            continue;
        }
        exercise(button.id, "button", button.enabled, [&, id = button.id] { press(id); });
    }

    // New drops the file (the database is unchanged, so nothing is asked); Exit ends the program.
    choose(fileMenu, newItem);
    EXPECT_TRUE(session.waitFor([&](const Screen& now) {
        return isIdle(now) && now.mainWindow()->title == programTitle && now.mainWindow()->status.substr(0, 1) == "1";
    }));
    choose(fileMenu, exitItem);
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(RunningProgram, AScriptRunsFromTheScriptsMenuWithItsOutputShownAndStopEndsALoop)
{
    const fs::path scripts = session.programFolder() / "ORXs";
    writeBytes(scripts / "hello.orx", "/* <Demo><English:Greets:English><English:Greeting:English> */\n"
                                      "say 'hello'\nsay 'has person' (getPID() > 0)\n");
    startProgram();
    const auto outputWindow = [](const Screen& now) { return now.window("GScriptWindow"); };
    const auto ended = [&](const Screen& now) {
        const ShownWindow* output = outputWindow(now);
        return output && output->button(175) && output->button(175)->enabled;
    };
    const auto closeOutput = [&] {
        const Screen now = session.screen();
        ASSERT_TRUE(outputWindow(now));
        session.focus(*outputWindow(now));
        session.keys("Escape");
        EXPECT_TRUE(session.waitFor([&](const Screen& later) { return !outputWindow(later) && isIdle(later); }));
    };

    // The run dialog puts the one script of the folder on the Scripts menu.
    choose(scriptsMenu, 1420);
    auto dialog = session.waitFor([](const Screen& now) { return now.shows("GScriptDialog"); });
    ASSERT_TRUE(dialog);
    const ShownControl* add = dialog->window("GScriptDialog")->button(205);
    ASSERT_TRUE(add && add->enabled);
    session.click(add->place);
    ASSERT_TRUE(session.waitFor([](const Screen& now) {
        const ShownWindow* shown = now.window("GScriptDialog");
        return shown && shown->button(205) && !shown->button(205)->enabled;
    }));
    session.focus(*dialog->window("GScriptDialog"));
    session.keys("Escape");
    ASSERT_TRUE(session.waitFor(isIdle));

    // Chosen from the menu, it runs with its output in the output window; the program is busy until
    // the output has ended.
    const auto menu = openMenu(scriptsMenu);
    ASSERT_TRUE(menu);
    const ShownControl* entry = menu->openMenu()->menuItem(1421);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, "0 Greeting");
    session.click(entry->place);
    const auto output = session.waitFor(ended);
    ASSERT_TRUE(output) << "the script did not run to its end";
    EXPECT_EQ(outputWindow(*output)->lines, (std::vector<std::string>{"hello", "has person 1"}));
    EXPECT_NE(outputWindow(*output)->title.find("(rc=0/0)"), std::string::npos) << outputWindow(*output)->title;
    closeOutput();

    // A script that never ends: Stop ends it.
    fs::remove(scripts / "hello.orx");
    writeBytes(scripts / "loop.orx", "/* <><><English:Loop:English> */\ndo i = 1\n  if i // 50000 = 0 then say 'still' i\nend\n");
    choose(scriptsMenu, 1420);
    dialog = session.waitFor([](const Screen& now) { return now.shows("GScriptDialog"); });
    ASSERT_TRUE(dialog);
    session.click(dialog->window("GScriptDialog")->button(204)->place);
    const auto running = session.waitFor([&](const Screen& now) {
        const ShownWindow* shown = outputWindow(now);
        return shown && !shown->lines.empty() && shown->button(176) && shown->button(176)->enabled;
    });
    ASSERT_TRUE(running) << "the loop did not start";
    EXPECT_FALSE(running->mainWindow()->button(openButton)->enabled) << "busy while the script runs";
    session.click(outputWindow(*running)->button(176)->place);
    const auto stopped = session.waitFor(ended);
    ASSERT_TRUE(stopped) << "Stop did not end the script";
    EXPECT_NE(outputWindow(*stopped)->title.find("(rc=-4/"), std::string::npos) << outputWindow(*stopped)->title;
    closeOutput();

    // The menu list is kept in the profile, its title read again from the header at the next start.
    writeBytes(scripts / "hello.orx", "/* <><><English:Greeting again:English> */ say 'hello'\n");
    focusMain();
    session.keys("ctrl+q");
    ASSERT_EQ(session.waitForExit(), 0);
    startProgram();
    const auto reopened = openMenu(scriptsMenu);
    ASSERT_TRUE(reopened);
    ASSERT_NE(reopened->openMenu()->menuItem(1421), nullptr);
    EXPECT_EQ(reopened->openMenu()->menuItem(1421)->text, "0 Greeting again");
    closeMenu();
}

TEST_F(RunningProgram, ASaveKilledHalfWayLeavesTheOldOrTheNewFileWhole)
{
    // Large enough that writing it takes a while; the program's own save of it is the new content.
    const fs::path big = session.dataFolder() / "big.orf";
    writeBytes(big, generateDataFile(GeneratorOptions::forPersons(20000)));
    const fs::path target = session.dataFolder() / "small.orf";
    const std::string oldBytes = familyFile();
    writeBytes(target, oldBytes);
    startProgram({big.string()});

    const ino_t loaded = inodeOf(big);
    focusMain();
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(big) != loaded; }));
    const std::string newBytes = readBytes(big);
    ASSERT_NE(newBytes, oldBytes);

    // Save as over the small file; the program is killed while the temporary file is being written.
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
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    bool caught = false;
    while (!caught && std::chrono::steady_clock::now() < deadline && session.isRunning()) {
        for (const auto& entry : fs::directory_iterator(session.dataFolder()))
            if (entry.path().filename().string().starts_with("small.orf.") && fs::file_size(entry.path()) > 0)
                caught = true;
        if (readBytes(target) == newBytes)
            break;   // saved whole before the kill could come
    }
    session.killProgram();
    const std::string left = readBytes(target);
    EXPECT_TRUE(left == oldBytes || left == newBytes) << "the file holds " << left.size() << " bytes of neither";
    EXPECT_TRUE(caught) << "the save ended before the kill; the file is whole, but the kill came too late to tell";
}
