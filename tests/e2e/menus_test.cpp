// Every item of the menu bar's drop-downs, every tool button, the menus' keys and the tree's own
// pop-up menu: each does what it says or is disabled for a reason the suite knows.

#include "tests/e2e/runningprogram.h"

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

// Writes a data file, a script and a settings file naming it, then starts the program on the data
// file. Then it fills `effects` with the check for each command id, and passes every menu item,
// tool button, menu key and tree pop-up item to exercise with its shown enabled state. New and
// Exit are left out of these walks because they drop the file or end the program; they are tested
// last.
TEST_F(RunningProgram, EveryMenuItemAndToolButtonDoesWhatItSaysOrIsDisabled)
{
    const fs::path file = session.dataFolder() / "family.orf";
    writeWholeFile(file, familyFile());
    writeWholeFile(session.programFolder() / "ORXs" / "hello.orx", "/* <><><English:Hello:English> */ say 'hello'\n");
    // Lists hello.orx as entry 1 of REXXSCRIPTS; item 1421 (runsScript) expects exactly the one
    // line this script says.
    writeWholeFile(session.configFolder() / "ORVAN.INI", "[REXXSCRIPTS]\n1=hello.orx\n");
    Screen shown = startProgram({file.string()});
    ASSERT_NE(shown.mainWindow(), nullptr);
    // Read from what the program printed at start; it decides whether Print, by button and later
    // by key and menu item, expects the no-printer message box or the print dialog.
    const bool noPrinter = session.output().find(noPrinterText) != std::string::npos;

    const auto mainButton = [](const Screen& now, unsigned long id) {
        return now.mainWindow() ? now.mainWindow()->button(id) : nullptr;
    };
    // escapeCloses is passed on to expectWindowThatCloses; the help window is the one entry that
    // passes false.
    const auto opens = [this](const std::string& className, bool escapeCloses = true) -> Effect {
        return [=, this](const Trigger& trigger) {
            trigger();
            expectWindowThatCloses(className, escapeCloses);
        };
    };
    // A button that stays down or up flips, and flips back the second time.
    const auto flips = [&](unsigned long button) -> Effect {
        // The button id is copied because the returned effect runs after flips has returned.
        return [&, button](const Trigger& trigger) {
            // Two rounds: the first changes the state and the second must restore it, so later
            // items see the bar as it was.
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
        // Item 1054 expects the orientation button down and 1055 expects it up; if it is already
        // in that state, the wait succeeds at once.
        return [&, horizontal](const Trigger& trigger) {
            trigger();
            EXPECT_TRUE(session.waitFor([&](const Screen& now) {
                return mainButton(now, orientationButton) && mainButton(now, orientationButton)->on == horizontal;
            }));
        };
    };
    // Gives -1 without a main window or slider, so the wait below can never match.
    const auto zoomValue = [](const Screen& now) { return now.mainWindow() ? now.mainWindow()->sliderValue.value_or(-1) : -1; };
    const auto zooms = [&](int step) -> Effect {
        return [&, step](const Trigger& trigger) {
            // The code takes 9 as the top of the slider, where a step up could not show. So it
            // first goes back one step: at 9 it goes to 8, and the trigger must then reach 9.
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
        // A save is seen as a new inode at the file's path, so writing in place would not count.
        // The .BAK in the data folder must exist afterwards.
        const ino_t before = inodeOf(file);
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return isIdle(now) && inodeOf(file) != before; }))
            << "the file was not written";
        EXPECT_TRUE(fs::exists(session.dataFolder() / "family.BAK"));
    };
    const auto togglesToolBar = [&](const Trigger& trigger) {
        // Hiding the bar takes the open button off the screen. The second trigger must bring it
        // back, or the later button walk would miss it.
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return now.mainWindow() && !mainButton(now, openButton); }));
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return mainButton(now, openButton) != nullptr; }));
    };
    const auto movesToolBar = [&](const Trigger& trigger) {
        // The open button stands for the whole bar: its y must grow when the bar moves below the
        // tree, then return to exactly `top`.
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
        // The output window counts as finished once its button 175 is enabled. Its lines must then
        // be exactly {"hello"}, and Escape must close it.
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
        // The message must begin with noPrinterText: find returns 0, not just any position.
        EXPECT_EQ(box->window("QMessageBox")->message.find(noPrinterText), 0u);
        session.focus(*box->window("QMessageBox"));
        session.keys("Return");
    };
    // Keyed by command id, so a menu item and its tool button share one kind of check.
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
        // Each menu is opened only to copy its items, then closed. choose opens it again for each
        // item, because an item's effect can change the screen.
        const auto opened = openMenu(menuId);
        ASSERT_TRUE(opened);
        const std::vector<ShownControl> items = opened->openMenu()->menuItems;
        closeMenu();
        for (const ShownControl& item : items)
            if (item.id != 0 && item.id != newItem && item.id != exitItem)
                exercise(item.id, item.text, item.enabled, [&, menuId, id = item.id] { choose(menuId, id); });
    }
    // Copied before the loop, because pressing buttons changes what session.screen() returns.
    const std::vector<ShownControl> buttons = session.screen().mainWindow()->buttons;
    for (const ShownControl& button : buttons) {
        if (button.id == searchButton) {
            // The search button is expected to stay disabled and is never pressed.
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
            // Focus goes to the main window first, so the key reaches the menus and not a window
            // left from an earlier item.
            focusMain();
            session.keys(key);
        });

    // The tree's own pop-up menu, on its empty space: the view items again.
    const auto emptySpot = [](const Screen& now) {
        const ShownWindow* main = now.mainWindow();
        // Without a tree the area is all zeros, so every candidate falls back to small screen
        // coordinates.
        const ScreenRect area = main && main->tree ? *main->tree : ScreenRect{};
        // Tries four points: 12 px in from the tree's top and left edges, and 30 px in from its
        // right and bottom. A point is rejected if it lies within 8 px of any person box. For a
        // tree at x 0, 400 wide, the x values are 12 and 370.
        for (const int x : {area.x + 12, area.x + area.width - 30})
            for (const int y : {area.y + 12, area.y + area.height - 30}) {
                bool free = true;
                for (const ShownPerson& person : main->persons)
                    free = free && !(x >= person.place.x - 8 && x <= person.place.x + person.place.width + 8
                                     && y >= person.place.y - 8 && y <= person.place.y + person.place.height + 8);
                if (free)
                    return std::pair{x, y};
            }
        // When every candidate touches a box, it falls back to 2 px inside the tree's top-left
        // corner.
        return std::pair{area.x + 2, area.y + 2};
    };
    const auto openTreeMenu = [&] {
        const auto spot = emptySpot(session.screen());
        // Clicks with button 3 and waits for any open menu that has items.
        session.clickAt(spot.first, spot.second, 3);
        return session.waitFor([](const Screen& now) { return now.openMenu() && !now.openMenu()->menuItems.empty(); });
    };
    {
        const auto treeMenu = openTreeMenu();
        ASSERT_TRUE(treeMenu) << "no pop-up menu on the tree";
        const std::vector<ShownControl> items = treeMenu->openMenu()->menuItems;
        closeMenu();
        for (const ShownControl& item : items)
            if (item.id != 0)
                exercise(item.id, "tree menu " + item.text, item.enabled, [&, id = item.id] {
                    // Opens the menu again on every trigger because the previous click closed it.
                    // On failure, `seen` lists each window's class and item ids.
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
        // New is shown by the bare program title, with no file name, and a status that begins with
        // "1".
        return isIdle(now) && now.mainWindow()->title == programTitle && now.mainWindow()->status.substr(0, 1) == "1";
    };
    focusMain();
    // The database is unchanged here, so Ctrl+N must act without a question box.
    session.keys("ctrl+n");
    EXPECT_TRUE(session.waitFor(showsNewDatabase)) << "Ctrl+N";
    focusMain();
    session.keys("ctrl+o");
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFileDialog"); });
    ASSERT_TRUE(dialog);
    session.focus(*dialog->window("QFileDialog"));
    // Types the path into the dialog to reopen the file, so the New menu item then drops a loaded
    // file, not an empty one.
    session.type(file.string());
    session.keys("Return");
    EXPECT_TRUE(session.waitFor([&](const Screen& now) {
        return isIdle(now) && now.mainWindow()->title == programTitle + " - " + file.string();
    }));

    choose(fileMenu, newItem);
    EXPECT_TRUE(session.waitFor(showsNewDatabase)) << "File > New";
    choose(fileMenu, exitItem);
    // Exit must end the program with exit code 0.
    EXPECT_EQ(session.waitForExit(), 0);
}

