// The person menu without a mouse: the menu key and Shift+F10 in the tree and in the person list,
// and the menu's items chosen by their underlined letters.

#include "tests/e2e/runningprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Ids looked up in the shown windows: editPersonItem marks the person menu, sortItem marks the
// menu of the list's empty area, and personList is the list inside GPersonListWindow.
constexpr unsigned long editPersonItem = 1074;
constexpr unsigned long sortItem = 1401;
constexpr unsigned long personList = 1;

// The menu that opened last, once one shows.
std::optional<ShownWindow> openedMenu(ProgramSession& session)
{
    // The window is copied out of the Screen that waitFor returned, because that Screen is local
    // and a pointer into it would dangle once the function returns.
    const auto shown = session.waitFor([](const Screen& now) { return now.openMenu() != nullptr; });
    return shown ? std::optional<ShownWindow>(*shown->openMenu()) : std::nullopt;
}

// Whether an open menu or submenu offers the item.
bool showsMenuItem(const Screen& now, unsigned long id)
{
    // Every shown window is scanned, so an item in an open submenu counts as well as one in the
    // top menu, under either menu class name.
    return std::any_of(now.windows.begin(), now.windows.end(), [id](const ShownWindow& window) {
        return (window.className == "QMenu" || window.className == "IPopupMenu") && window.menuItem(id);
    });
}

bool isInside(int x, int y, const ScreenRect& place)
{
    // The rectangle is half-open: with x 10 and width 100, x from 10 to 109 is inside and 110 is
    // not.
    return x >= place.x && y >= place.y && x < place.x + place.width && y < place.y + place.height;
}

std::string folded(std::string text)
{
    // Lower-casing makes the surname comparison below ignore case; the cast to unsigned char keeps
    // std::tolower away from negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

class KeyboardMenus : public RunningProgram {
protected:
    Screen startWithFamily(const std::string& profile = "")
    {
        const fs::path file = session.dataFolder() / "family.orf";
        writeWholeFile(file, familyFile());
        // With no profile given, the program starts with its default settings.
        if (!profile.empty())
            writeWholeFile(session.configFolder() / "ORVAN.INI", profile);
        return startProgram({file.string()});
    }

    // The pointer points into the persons of `now`, so it is valid only while that Screen lives;
    // nullptr when there is no main window or no current person.
    const ShownPerson* currentPerson(const Screen& now)
    {
        if (now.mainWindow())
            for (const ShownPerson& person : now.mainWindow()->persons)
                if (person.current)
                    return &person;
        return nullptr;
    }

    // The person count is `count` once the program is idle again.
    bool countBecomes(int count)
    {
        return session.waitFor([&](const Screen& now) { return isIdle(now) && now.mainWindow()->personCount() == count; })
            .has_value();
    }
};

} // namespace

TEST_F(KeyboardMenus, InTheTreeTheMenuKeyAndShiftF10OfferTheCurrentPersonsMenuAtItsBox)
{
    const Screen start = startWithFamily();
    ASSERT_TRUE(currentPerson(start));
    const int persons = start.mainWindow()->personCount();
    focusMain();
    // The keys below go to the focused widget, so the tree must hold the main window's keyboard
    // before any of them is pressed.
    ASSERT_EQ(session.screen().mainWindow()->focusClass, "GManTree") << "the tree has the main window's keyboard";

    for (const char* key : {"Menu", "shift+F10"}) {
        SCOPED_TRACE(key);
        const Screen before = session.screen();
        const ShownPerson box = *currentPerson(before);
        session.keys(key);
        const auto menu = openedMenu(session);
        ASSERT_TRUE(menu) << "no menu";
        EXPECT_TRUE(menu->menuItem(editPersonItem)) << "not the person menu";
        // Only the menu's top-left corner is checked, and it must fall inside the current person's
        // box.
        EXPECT_TRUE(isInside(menu->place.x, menu->place.y, box.place))
            << "the menu at " << menu->place.x << "," << menu->place.y << " is not at the box of " << box.surname;
        // Waiting for idle after closing lets the next key reach the tree, not a menu still open.
        closeMenu();
        ASSERT_TRUE(session.waitFor(isIdle));
    }

    // Its items by their letters: a new partner...
    session.keys("Menu");
    ASSERT_TRUE(openedMenu(session));
    session.keys("p");   // Add partner
    // The submenu must show before "n" is pressed, so that the letter reaches the submenu.
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return showsMenuItem(now, 1392); }));
    session.keys("n");   // New partner
    ASSERT_TRUE(countBecomes(persons + 1)) << "no partner was added";

    // ...who, picked, gets parents, and is offered for deletion, which the question lets the user refuse.
    const Screen added = session.screen();
    // The new partner is taken to be the person with the largest pid.
    const auto newest = std::max_element(added.mainWindow()->persons.begin(), added.mainWindow()->persons.end(),
                                         [](const ShownPerson& a, const ShownPerson& b) { return a.pid < b.pid; });
    ASSERT_NE(newest, added.mainWindow()->persons.end());
    const unsigned long partner = newest->pid;
    session.click(newest->place);
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return currentPerson(now) && currentPerson(now)->pid == partner; }));
    session.keys("shift+F10");
    ASSERT_TRUE(openedMenu(session));
    session.keys("a");   // Add parents
    // The count rises by two, one for each new parent, on top of the partner added earlier.
    ASSERT_TRUE(countBecomes(persons + 3)) << "no parents were added";
    session.keys("Menu");
    ASSERT_TRUE(openedMenu(session));
    session.keys("l");   // Delete person
    const auto asked = session.waitFor([](const Screen& now) { return now.shows("QMessageBox"); });
    ASSERT_TRUE(asked) << "delete did not ask";
    session.focus(*asked->window("QMessageBox"));
    session.keys("Escape");
    // Escape refuses the question, so no one is deleted and the count stays at persons + 3.
    EXPECT_TRUE(countBecomes(persons + 3));

    // The message box had the keyboard, so the main window gets it back before the menu key.
    focusMain();
    session.keys("Menu");
    ASSERT_TRUE(openedMenu(session));
    session.keys("e");   // Edit person
    EXPECT_TRUE(session.waitFor([](const Screen& now) { return now.shows("GPersonEditWindow"); }))
        << "the person window did not open";
}

TEST_F(KeyboardMenus, InThePersonListTheMenuKeyOffersTheCurrentRowsMenuBesideThatRow)
{
    // The profile opens only the person list, with EDIT=0, LIST=1 and EVNT=0.
    const Screen start = startWithFamily("[MAIN]\nMINX=0\nMINY=0\nMAXX=0\nMAXY=0\nMAXED=0\nEDIT=0\nLIST=1\nEVNT=0\n");
    const auto shown = session.waitFor([](const Screen& now) { return now.shows("GPersonListWindow") && isIdle(now); });
    ASSERT_TRUE(shown);
    const ShownPerson* current = currentPerson(*shown);
    ASSERT_TRUE(current);
    // The list is sorted by name: the current person's row follows every name before its own.
    int row = 1;
    for (const ShownPerson& person : shown->mainWindow()->persons)
        if (folded(person.surname) < folded(current->surname))
            ++row;
    const ShownWindow& window = *shown->window("GPersonListWindow");
    ASSERT_TRUE(window.list(personList));
    const ShownList rows = *window.list(personList);
    session.focus(window);

    for (const char* key : {"Menu", "shift+F10"}) {
        SCOPED_TRACE(key);
        session.keys(key);
        const auto menu = openedMenu(session);
        ASSERT_TRUE(menu) << "no menu";
        EXPECT_TRUE(menu->menuItem(editPersonItem)) << "not the person menu";
        EXPECT_FALSE(menu->menuItem(sortItem)) << "the menu of the empty area";
        // Row r spans from rowArea.y + (r - 1) * rowHeight. For example, row 3 with rowHeight 20
        // starts 40 pixels below rowArea.y.
        const ScreenRect band{rows.rowArea.x, rows.rowArea.y + (row - 1) * rows.rowHeight, rows.rowArea.width,
                              rows.rowHeight};
        EXPECT_TRUE(isInside(menu->place.x, menu->place.y, band))
            << "the menu at " << menu->place.x << "," << menu->place.y << " is not beside row " << row;
        closeMenu();
        // Here the test waits only for the menu to be gone, not for idle.
        ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.openMenu(); }));
    }

    // The focus is still in the list, so the menu again belongs to the current row.
    session.keys("Menu");
    ASSERT_TRUE(openedMenu(session));
    session.keys("e");   // Edit person
    EXPECT_TRUE(session.waitFor([](const Screen& now) { return now.shows("GPersonEditWindow"); }))
        << "the person window did not open";
}
