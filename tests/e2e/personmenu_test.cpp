// The person pop-up menu, on a partner with parents and a child, and on a parent: every item down
// to the submenus' entries does what it says or is disabled by the person's state.

#include "tests/e2e/runningprogram.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

namespace fs = std::filesystem;

TEST_F(RunningProgram, EveryItemOfThePersonMenuDoesWhatItSaysOrIsDisabled)
{
    const fs::path file = session.dataFolder() / "family.orf";
    writeWholeFile(file, familyFile());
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
    // Opens the person's menu with a right click on the box, then the submenus on the path by pointing
    // at their entries, as a user does: a click on an entry with a default item would choose that
    // item. The menu shown last; one without items when an entry on the path is missing or disabled
    // now; nothing when a menu did not open.
    const auto openPersonMenu = [&](const std::string& surname, const std::vector<unsigned long>& path)
        -> std::optional<ShownWindow> {
        auto idle = session.waitFor([&](const Screen& now) { return isIdle(now) && personBox(now, surname); });
        if (!idle) {
            ADD_FAILURE() << "no box of " << surname << " on an idle tree";
            return std::nullopt;
        }
        // A window over the tree (the person edit window opens there) is moved aside first.
        const ScreenRect box = personBox(*idle, surname)->place;
        for (const ShownWindow& window : idle->windows)
            if (window.className != "GMainWindow" && window.className != "QTipLabel" && window.place.x <= box.centreX()
                && box.centreX() <= window.place.x + window.place.width && window.place.y <= box.centreY()
                && box.centreY() <= window.place.y + window.place.height) {
                session.moveWindow(window, 700, 40);
                idle = session.waitFor([&](const Screen& now) {
                    const ShownWindow* moved = now.window(window.className);
                    return (!moved || moved->place.x >= 650) && isIdle(now) && personBox(now, surname);
                });
                if (!idle) {
                    ADD_FAILURE() << window.className << " did not move off the box of " << surname;
                    return std::nullopt;
                }
            }
        std::set<unsigned long> seen = menuXids(*idle);
        session.click(personBox(*idle, surname)->place, 3);
        ShownWindow shown;
        for (std::size_t step = 0; step <= path.size(); ++step) {
            const auto opened = session.waitFor([&](const Screen& now) {
                for (const ShownWindow& window : now.windows)
                    if (!seen.contains(window.xid) && !window.menuItems.empty())
                        return true;
                return false;
            });
            if (!opened) {
                ADD_FAILURE() << (step == 0 ? "the person menu" : "submenu " + std::to_string(path[step - 1]))
                              << " of " << surname << " did not open";
                return std::nullopt;
            }
            for (const ShownWindow& window : opened->windows)
                if (!seen.contains(window.xid) && !window.menuItems.empty())
                    shown = window;
            seen = menuXids(*opened);
            if (step == path.size())
                break;
            const ShownControl* next = shown.menuItem(path[step]);
            if (!next || !next->enabled)
                return ShownWindow{};
            session.pointAt(next->place);
        }
        return shown;
    };
    const auto closeAllMenus = [&] {
        for (std::size_t open = menuXids(session.screen()).size(); open > 0;) {
            session.keys("Escape");
            const auto fewer = session.waitFor([&](const Screen& now) { return menuXids(now).size() < open; });
            ASSERT_TRUE(fewer) << "Escape left " << open << " menus open";
            open = menuXids(*fewer).size();
        }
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
        if (!menu->menuItem(1394))
            closeAllMenus();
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
    // A click on the entry of a submenu with a default item chooses that item: Partner adds a partner.
    // The walk below points at such entries instead, and Mother's partners change nothing it sees.
    {
        const auto menu = openPersonMenu("Mother", {});
        ASSERT_TRUE(menu);
        const ShownControl* partner = menu->menuItem(1391);
        ASSERT_TRUE(partner && partner->enabled);
        const int before = session.screen().mainWindow()->personCount();
        session.click(partner->place);
        EXPECT_TRUE(session.waitFor([&](const Screen& now) {
            return isIdle(now) && now.mainWindow()->personCount() == before + 1;
        })) << "a click on Partner added no partner";
    }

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
            const auto menu = openPersonMenu(surname, path);
            ASSERT_TRUE(menu);
            const ShownControl* shown = menu->menuItem(item.id);
            if (!shown || !shown->enabled) {
                closeAllMenus();
                EXPECT_TRUE(personItemMayBeDisabled(item.id)) << "disabled: " << item.id << " " << item.text;
                continue;
            }
            // The first trigger clicks the item of the menu open now; a second one opens it again.
            std::optional<ShownControl> chosen = *shown;
            exercise(item.id, item.text, true, [&, path = path, id = item.id] {
                if (!chosen) {
                    const auto again = openPersonMenu(surname, path);
                    if (again && again->menuItem(id))
                        chosen = *again->menuItem(id);
                    else
                        closeAllMenus();
                    ASSERT_TRUE(chosen) << "item " << id << " is gone";
                }
                session.click(chosen->place);
                chosen.reset();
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

