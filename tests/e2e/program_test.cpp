// The program as a user meets it: the real binary on a virtual display, a fresh home and profile,
// driven by key presses and mouse clicks, checked by what it shows and what it writes to disk.

#include "bench/support/databasegenerator.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/e2e/programsession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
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

// A small family: a couple with one child, and the parents of one partner ("Root"), written as the
// program writes its files.
std::string familyFile()
{
    GMankind database;
    database.getCurrentPerson()->setName("Root");
    database.addPartner();
    database.addChild(1);
    database.addParents("Father", "Mother");
    std::ostringstream out;
    out << GMankind::magic;
    database.writeFile(out);
    return out.str();
}

// A pop-up menu asked for right after another one closed sometimes does not open (the X server
// may still be ending the closed menu's pointer grab): the user would click again, and so do we.
std::optional<Screen> withRetries(const std::function<std::optional<Screen>()>& attempt)
{
    for (int time = 0; time < 3; ++time)
        if (auto shown = attempt())
            return shown;
    return std::nullopt;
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

    using Trigger = std::function<void()>;
    using Effect = std::function<void(const Trigger&)>;

    // Gives the command by its trigger and checks its effect: an enabled command must have one the
    // suite knows; a disabled one must be allowed to be.
    void exercise(unsigned long id, const std::string& text, bool enabled, const Trigger& trigger)
    {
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
    }

    // A window that the command opens, and the same command closes.
    Effect togglesWindow(const std::string& className)
    {
        return [this, className](const Trigger& trigger) {
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) { return now.shows(className); })) << className;
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) { return !now.shows(className) && isIdle(now); }))
                << className << " stayed open";
        };
    }

    ProgramSession session;
    std::map<unsigned long, Effect> effects;
    std::function<bool(unsigned long)> mayBeDisabled = [](unsigned long) { return false; };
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

    // Without a print queue the Print item is off, and the button and the key say why.
    const Effect saysNoPrinter = [&](const Trigger& trigger) {
        trigger();
        const auto box = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
        ASSERT_TRUE(box) << "printing without a queue did nothing";
        EXPECT_EQ(box->window("QMessageBox")->message.find(noPrinterText), 0u);
        session.focus(*box->window("QMessageBox"));
        session.keys("Return");
    };
    effects = {
        {1022, opens("QFileDialog")},       {openButton, opens("QFileDialog")},
        {1024, saves},                      {saveButton, saves},
        {1026, opens("QFileDialog")},       {1030, opens("GPrintDialog")},
        {printButton, noPrinter ? saysNoPrinter : opens("GPrintDialog")}, {1042, opens("GGenerationDialog")},
        {ancestorButton, opens("GGenerationDialog")}, {1043, opens("GGenerationDialog")},
        {descendantButton, opens("GGenerationDialog")}, {1054, setsOrientation(true)},
        {1055, setsOrientation(false)},     {orientationButton, flips(orientationButton)},
        {1044, flips(siblingsButton)},      {siblingsButton, flips(siblingsButton)},
        {1061, zooms(1)},                   {1062, zooms(-1)},
        {1058, togglesWindow("GPersonListWindow")}, {1059, togglesWindow("GEvents")},
        {1060, togglesToolBar},             {barPositionButton, movesToolBar},
        {settingsButton, opens("GOptionsWindow")}, {1450, opens("GOptionsWindow")},
        {1451, opens("GOptionsWindow")},    {1452, opens("GOptionsWindow")},
        {1453, opens("GOptionsWindow")},    {108, opens("GSearchWindow")},
        {1420, opens("GScriptDialog")},     {1421, runsScript},
        {1008, opens("GHelpWindow", false)},
    };
    // Disabled where what it opens is not there: no print queue (the menu item).
    mayBeDisabled = [noPrinter](unsigned long id) { return id == 1030 && noPrinter; };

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

    // The keys of the menus.
    if (noPrinter)
        effects[1030] = saysNoPrinter;
    const std::pair<const char*, unsigned long> keyCommands[] = {
        {"ctrl+o", 1022}, {"ctrl+s", 1024},     {"ctrl+shift+s", 1026}, {"ctrl+p", 1030},
        {"ctrl+equal", 1061}, {"ctrl+minus", 1062}, {"F1", 1008},
    };
    for (const auto& [key, id] : keyCommands)
        exercise(id, key, true, [&, key = std::string(key)] {
            focusMain();
            session.keys(key);
        });

    // The tree's own pop-up menu, on its empty space: the view items again.
    const auto emptySpot = [](const Screen& now) {
        const ShownWindow* main = now.mainWindow();
        const ScreenRect area = main && main->tree ? *main->tree : ScreenRect{};
        for (const int x : {area.x + 12, area.x + area.width - 30})
            for (const int y : {area.y + 12, area.y + area.height - 30}) {
                bool free = true;
                for (const ShownPerson& person : main->persons)
                    free = free && !(x >= person.place.x - 8 && x <= person.place.x + person.place.width + 8
                                     && y >= person.place.y - 8 && y <= person.place.y + person.place.height + 8);
                if (free)
                    return std::pair{x, y};
            }
        return std::pair{area.x + 2, area.y + 2};
    };
    const auto openTreeMenu = [&] {
        const auto spot = emptySpot(session.screen());
        return withRetries([&] {
            session.clickAt(spot.first, spot.second, 3);
            return session.waitFor([](const Screen& now) { return now.openMenu() && !now.openMenu()->menuItems.empty(); },
                                   5s);
        });
    };
    {
        const auto treeMenu = openTreeMenu();
        ASSERT_TRUE(treeMenu) << "no pop-up menu on the tree";
        const std::vector<ShownControl> items = treeMenu->openMenu()->menuItems;
        closeMenu();
        for (const ShownControl& item : items)
            if (item.id != 0)
                exercise(item.id, "tree menu " + item.text, item.enabled, [&, id = item.id] {
                    const auto opened = openTreeMenu();
                    const ShownControl* chosen = opened ? opened->openMenu()->menuItem(id) : nullptr;
                    std::string seen;
                    if (opened)
                        for (const ShownWindow& window : opened->windows) {
                            seen += window.className + "(";
                            for (const ShownControl& item : window.menuItems)
                                seen += std::to_string(item.id) + " ";
                            seen += ") ";
                        }
                    ASSERT_TRUE(chosen) << seen;
                    session.click(chosen->place);
                });
    }

    // New drops the file (the database is unchanged, so nothing is asked): by its key, and after the
    // file is opened again by the dialog, by its menu item. Exit ends the program.
    const auto showsNewDatabase = [&](const Screen& now) {
        return isIdle(now) && now.mainWindow()->title == programTitle && now.mainWindow()->status.substr(0, 1) == "1";
    };
    focusMain();
    session.keys("ctrl+n");
    EXPECT_TRUE(session.waitFor(showsNewDatabase)) << "Ctrl+N";
    focusMain();
    session.keys("ctrl+o");
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFileDialog"); });
    ASSERT_TRUE(dialog);
    session.focus(*dialog->window("QFileDialog"));
    session.type(file.string());
    session.keys("Return");
    EXPECT_TRUE(session.waitFor([&](const Screen& now) {
        return isIdle(now) && now.mainWindow()->title == programTitle + " - " + file.string();
    }));

    choose(fileMenu, newItem);
    EXPECT_TRUE(session.waitFor(showsNewDatabase)) << "File > New";
    choose(fileMenu, exitItem);
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(RunningProgram, EveryItemOfThePersonMenuDoesWhatItSaysOrIsDisabled)
{
    const fs::path file = session.dataFolder() / "family.orf";
    writeBytes(file, familyFile());
    ASSERT_NE(startProgram({file.string()}).mainWindow(), nullptr);
    const auto showsNewDatabase = [&](const Screen& now) {
        return isIdle(now) && now.mainWindow()->title == programTitle && now.mainWindow()->status.substr(0, 1) == "1";
    };
    // The person pop-up menu, on a partner with parents and a child, and on a parent: every item
    // down to the submenus' entries.
    const auto personBox = [](const Screen& now, const std::string& surname) -> const ShownPerson* {
        if (now.mainWindow())
            for (const ShownPerson& person : now.mainWindow()->persons)
                if (person.surname == surname)
                    return &person;
        return nullptr;
    };
    const auto menuXids = [](const Screen& now) {
        std::set<unsigned long> xids;
        for (const ShownWindow& window : now.windows)
            if (window.className == "QMenu" || window.className == "IPopupMenu")
                xids.insert(window.xid);
        return xids;
    };
    // Opens the person's menu and the submenus on the path; the menu shown last, or nothing.
    const auto openPersonMenuOnce = [&](const std::string& surname, const std::vector<unsigned long>& path)
        -> std::optional<ShownWindow> {
        auto idle = session.waitFor([&](const Screen& now) { return isIdle(now) && personBox(now, surname); });
        if (!idle)
            return std::nullopt;
        // A window over the tree (the person edit window opens there) is moved aside first.
        const ScreenRect box = personBox(*idle, surname)->place;
        for (const ShownWindow& window : idle->windows)
            if (window.className != "GMainWindow" && window.className != "QTipLabel" && window.place.x <= box.centreX()
                && box.centreX() <= window.place.x + window.place.width && window.place.y <= box.centreY()
                && box.centreY() <= window.place.y + window.place.height) {
                session.moveWindow(window, 700, 40);
                session.waitFor([&](const Screen& now) {
                    const ShownWindow* moved = now.window(window.className);
                    return !moved || moved->place.x >= 650;
                }, 5s);
            }
        idle = session.waitFor([&](const Screen& now) { return isIdle(now) && personBox(now, surname); });
        if (!idle)
            return std::nullopt;
        std::set<unsigned long> seen = menuXids(*idle);
        const auto newMenu = [&] {
            return session.waitFor([&](const Screen& now) {
                for (const ShownWindow& window : now.windows)
                    if (!seen.contains(window.xid) && !window.menuItems.empty())
                        return true;
                return false;
            }, 5s);
        };
        std::optional<ShownWindow> shown;
        for (std::size_t step = 0; step <= path.size(); ++step) {
            const auto opened = step == 0 ? withRetries([&] {
                session.click(personBox(*idle, surname)->place, 3);
                return newMenu();
            }) : newMenu();
            if (!opened)
                return std::nullopt;
            for (const ShownWindow& window : opened->windows)
                if (!seen.contains(window.xid) && !window.menuItems.empty())
                    shown = window;
            seen = menuXids(*opened);
            if (step == path.size())
                break;
            const ShownControl* next = shown->menuItem(path[step]);
            if (!next)
                return std::nullopt;
            session.click(next->place);
        }
        return shown;
    };
    const auto closeAllMenus = [&] {
        for (int level = 0; level < 4 && session.screen().openMenu(); ++level) {
            session.keys("Escape");
            session.waitFor([&](const Screen& now) { return menuXids(now).size() < menuXids(session.screen()).size() + 1; }, 2s);
        }
        session.waitFor([](const Screen& now) { return !now.openMenu(); }, 5s);
    };
    // On a loaded machine a submenu sometimes misses the click that should open it: start again from
    // the person's box, a few times, before calling the menu missing.
    const auto openPersonMenu = [&](const std::string& surname, const std::vector<unsigned long>& path)
        -> std::optional<ShownWindow> {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (auto shown = openPersonMenuOnce(surname, path))
                return shown;
            closeAllMenus();
        }
        return std::nullopt;
    };
    const auto addsPersons = [&](int added) -> Effect {
        return [&, added](const Trigger& trigger) {
            const int before = session.screen().mainWindow()->personCount();
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) {
                return isIdle(now) && now.mainWindow()->personCount() == before + added;
            })) << "the database did not grow by " << added;
        };
    };
    const auto asks = [&](const Trigger& trigger) {
        const int before = session.screen().mainWindow()->personCount();
        trigger();
        const auto box = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
        ASSERT_TRUE(box) << "nothing was asked";
        session.focus(*box->window("QMessageBox"));
        session.keys("Escape");
        EXPECT_TRUE(session.waitFor([&](const Screen& now) {
            return isIdle(now) && now.mainWindow()->personCount() == before;
        })) << "refusing changed the database";
    };
    std::string walkedPerson;
    effects[1074] = togglesWindow("GPersonEditWindow");
    effects[1076] = [&](const Trigger& trigger) {
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) {
            return isIdle(now) && personBox(now, walkedPerson) && personBox(now, walkedPerson)->root;
        })) << walkedPerson << " did not become the root";
    };
    effects[1392] = addsPersons(1);
    effects[1390] = addsPersons(2);
    effects[1394] = [&](const Trigger& trigger) {
        trigger();
        waitUntilIdle();
        const auto menu = openPersonMenu(walkedPerson, {});
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->menuItem(1394));
        EXPECT_FALSE(menu->menuItem(1394)->enabled) << "the remembered person is offered to be remembered again";
        closeAllMenus();
    };
    // Linking the remembered person: the counts change, or the program explains why not.
    const auto linksRemembered = [&](const Trigger& trigger) {
        const std::string before = session.screen().mainWindow()->status;
        trigger();
        const auto after = session.waitFor([&](const Screen& now) {
            return now.shows("QMessageBox") || (isIdle(now) && now.mainWindow()->status != before);
        });
        if (!after) {
            const Screen now = session.screen();
            std::string seen;
            for (const ShownWindow& window : now.windows)
                seen += window.className + " [" + window.status + "] ";
            ADD_FAILURE() << "linking the remembered person changed nothing: was [" << before << "], shows " << seen;
            return;
        }
        if (const ShownWindow* box = after->window("QMessageBox")) {
            session.focus(*box);
            session.keys("Escape");
        }
        waitUntilIdle();
    };
    effects[1393] = linksRemembered;
    for (unsigned long id = 1283; id <= 1331; ++id)
        effects[id] = linksRemembered;
    effects[1179] = asks;
    effects[1180] = asks;
    for (unsigned long id = 1233; id <= 1281; ++id)
        effects[id] = addsPersons(1);
    for (unsigned long id = 1079; id <= 1128; ++id)
        effects[id] = asks;
    for (unsigned long id = 1130; id <= 1178; ++id)
        effects[id] = asks;
    // Disabled by the state of the person: the root, parents already there or missing, nothing
    // remembered yet.
    const auto personItemMayBeDisabled = [](unsigned long id) {
        return id == 1076 || id == 1180 || id == 1390 || id == 1179 || id == 1393 || id == 1394
            || (id >= 1283 && id <= 1331) || id == 1078 || id == 1129 || id == 1181;
    };
    for (const std::string surname : {"Root", "Father"}) {
        walkedPerson = surname;
        // What the menu offers, submenus included, and the path to each entry.
        std::vector<std::pair<std::vector<unsigned long>, ShownControl>> entries;
        std::vector<std::vector<unsigned long>> pending{{}};
        while (!pending.empty()) {
            const std::vector<unsigned long> path = pending.back();
            pending.pop_back();
            const auto menu = openPersonMenu(surname, path);
            ASSERT_TRUE(menu) << "the person menu of " << surname << " did not open";
            closeAllMenus();
            for (const ShownControl& item : menu->menuItems) {
                if (item.id == 0)
                    continue;
                std::vector<unsigned long> inner = path;
                inner.push_back(item.id);
                if (item.opensSubmenu && item.enabled)
                    pending.push_back(inner);
                else
                    entries.emplace_back(path, item);
            }
        }
        // Remembering the person and making it the root last: they disable what the remembered
        // person and the root may not do.
        std::stable_partition(entries.begin(), entries.end(), [](const auto& entry) { return entry.second.id != 1076; });
        std::stable_partition(entries.begin(), entries.end(),
                              [](const auto& entry) { return entry.second.id != 1394 && entry.second.id != 1076; });
        for (const auto& [path, item] : entries) {
            SCOPED_TRACE("person menu of " + surname);
            // What the earlier entries did may have changed what this one offers.
            const auto menuNow = openPersonMenu(surname, path);
            const ShownControl* itemNow = menuNow ? menuNow->menuItem(item.id) : nullptr;
            const bool enabledNow = itemNow && itemNow->enabled;
            closeAllMenus();
            if (!enabledNow) {
                EXPECT_TRUE(personItemMayBeDisabled(item.id)) << "disabled: " << item.id << " " << item.text;
                continue;
            }
            exercise(item.id, item.text, true, [&, path = path, id = item.id] {
                const auto menu = openPersonMenu(surname, path);
                const ShownControl* chosen = menu ? menu->menuItem(id) : nullptr;
                if (!chosen)
                    closeAllMenus();
                ASSERT_TRUE(chosen) << "item " << id << " is gone";
                session.click(chosen->place);
            });
        }
    }

    // A changed database: New asks first; No drops the changes. Exit ends the program.
    choose(fileMenu, newItem);
    const auto question = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
    ASSERT_TRUE(question) << "New did not ask about the changes";
    session.focus(*question->window("QMessageBox"));
    session.keys("n");
    EXPECT_TRUE(session.waitFor(showsNewDatabase)) << "File > New";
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

    // Save as over the small file, until the kill comes while the temporary file is there: after it
    // was made and before it replaced the old file. A save too quick to catch is simply repeated.
    bool caught = false;
    for (int attempt = 0; attempt < 3 && !caught && session.isRunning(); ++attempt) {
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
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!caught && inodeOf(target) == before && std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(session.dataFolder(), error))
                caught = caught || entry.path().filename().string().starts_with("small.orf.");
        }
        if (!caught) {
            ASSERT_TRUE(session.waitFor(isIdle)) << "the save did not end";
        }
    }
    session.killProgram();
    const std::string left = readBytes(target);
    EXPECT_TRUE(left == oldBytes || left == newBytes) << "the file holds " << left.size() << " bytes of neither";
    EXPECT_TRUE(caught) << "every save ended before the kill could come; the file is whole, but that tells little";
}

TEST_F(RunningProgram, TheSettingsPagesChangeSettingsAtOnceAndTheProfileKeepsThemAsDoesTheSearchWindow)
{
    ASSERT_NE(startProgram().mainWindow(), nullptr);
    const auto settingsButton = [](const Screen& now, unsigned long id) -> const ShownControl* {
        const ShownWindow* window = now.window("GOptionsWindow");
        return window ? window->button(id) : nullptr;
    };
    // A control of the settings window, once its page is on top.
    const auto shownControl = [&](unsigned long id) {
        const auto shown = session.waitFor([&](const Screen& now) { return settingsButton(now, id) != nullptr; });
        EXPECT_TRUE(shown) << "the settings window shows no control " << id;
        return shown ? std::optional<ShownControl>(*settingsButton(*shown, id)) : std::nullopt;
    };
    const auto clickAndWait = [&](unsigned long id, bool on) {
        const auto control = shownControl(id);
        ASSERT_TRUE(control);
        // On the box or button itself: a wide control takes no click in its empty right part.
        session.clickAt(control->place.x + 6, control->place.centreY());
        EXPECT_TRUE(session.waitFor([&](const Screen& now) {
            return settingsButton(now, id) && settingsButton(now, id)->on == on;
        })) << "control " << id << " did not change";
    };

    // User fields: the page that the last page command shows, traced twice on standard output.
    choose(settingsMenu, 1453);
    const auto userFields = shownControl(2);
    ASSERT_TRUE(userFields);
    EXPECT_TRUE(userFields->enabled);
    EXPECT_FALSE(shownControl(3)->enabled) << "Edit without a field";
    EXPECT_NE(session.output().find("Turn to 4,Turn to 4,Start:....Turn!Done!"), std::string::npos) << session.output();

    // Behaviour: flat tool buttons off.
    choose(settingsMenu, 1452);
    clickAndWait(59, false);
    // The tree: fanned lines.
    choose(settingsMenu, 1450);
    clickAndWait(12, true);
    // The date format page, reached by the notebook's own keys: 'x' between the fields.
    session.focus(*session.screen().window("GOptionsWindow"));
    session.keys("ctrl+Tab ctrl+Tab ctrl+Tab");
    clickAndWait(67, true);

    // The search window: Events, then Done.
    choose(settingsMenu, 108);
    const auto searchButton = [](const Screen& now, unsigned long id) -> const ShownControl* {
        const ShownWindow* window = now.window("GSearchWindow");
        return window ? window->button(id) : nullptr;
    };
    const auto search = session.waitFor([&](const Screen& now) { return searchButton(now, 9012) != nullptr; });
    ASSERT_TRUE(search) << "no search window";
    EXPECT_FALSE(searchButton(*search, 9027)->enabled) << "Start, with no search to run";
    session.clickAt(searchButton(*search, 9012)->place.x + 6, searchButton(*search, 9012)->place.centreY());
    EXPECT_TRUE(session.waitFor([&](const Screen& now) { return searchButton(now, 9012) && searchButton(now, 9012)->on; }));
    session.click(searchButton(session.screen(), 9030)->place);
    EXPECT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("GSearchWindow"); })) << "Done";

    // The settings window stays open to the end: the main window closes it.
    choose(fileMenu, exitItem);
    ASSERT_EQ(session.waitForExit(), 0);
    const std::string profile = readBytes(session.configFolder() / "ORVAN.INI");
    for (const char* expected : {"BLB=0\n", "DATE=x", "LINE=0\n", "[OPTIONS]\nMINX=", "[SEARCH]\nMINX="})
        EXPECT_NE(profile.find(expected), std::string::npos) << expected << " missing in\n" << profile;
}
