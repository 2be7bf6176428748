// The frames of the program's windows as the window manager (openbox) shows them, read from the X
// server: their kinds and buttons, their entries in the window list, and where the keyboard stays
// when a window changes its owner. Also the keys and lists of the
// run dialog and the output window, which only a real desktop style and window manager show as a
// user meets them.

#include "tests/e2e/runningprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr unsigned long settingsPageItem = 1452;   // the page with the "independent" boxes
constexpr unsigned long runDialogItem = 1420;
constexpr unsigned long scriptList = 175;

const std::vector<std::string> sideWindows{"GPersonEditWindow", "GPersonListWindow", "GEvents"};

class FramesAndOwners : public RunningProgram {
protected:
    // Starts the program with the side windows open and waits until they are shown.
    void startWithSideWindows(const std::string& moreProfile = "")
    {
        writeWholeFile(session.configFolder() / "ORVAN.INI",
                       "[MAIN]\nMINX=0\nMINY=0\nMAXX=0\nMAXY=0\nMAXED=0\nEDIT=1\nLIST=1\nEVNT=1\n" + moreProfile);
        session.start();
        ASSERT_TRUE(session.waitFor([](const Screen& now) {
            for (const std::string& window : sideWindows)
                if (!now.shows(window))
                    return false;
            return isIdle(now);
        })) << session.output();
    }

    ShownWindow waitForWindow(const std::string& className)
    {
        const auto shown = session.waitFor([&](const Screen& now) { return now.shows(className); });
        EXPECT_TRUE(shown) << className << " did not open";
        return shown ? *shown->window(className) : ShownWindow{};
    }

    // What the window manager lets the user do with the window (its buttons).
    bool allows(const ShownWindow& window, const std::string& action)
    {
        return session.property(window, "_NET_WM_ALLOWED_ACTIONS").find("_NET_WM_ACTION_" + action) != std::string::npos;
    }
    // What the window asks of any window manager (the Motif hints' functions): minimise and maximise.
    bool asksFor(const ShownWindow& window, unsigned long function)
    {
        const std::string hints = session.property(window, "_MOTIF_WM_HINTS");
        const auto equals = hints.find('=');
        if (equals == std::string::npos)
            return true;   // no hints: everything
        unsigned long flags = 0, functions = 0;
        if (std::sscanf(hints.c_str() + equals + 1, " %lx, %lx", &flags, &functions) != 2 || !(flags & 1))
            return true;
        return (functions & 1) ? !(functions & function) : (functions & function);   // 1: all but those named
    }
    static constexpr unsigned long motifMinimise = 8;
    static constexpr unsigned long motifMaximise = 16;

    // What the window is to the desktop (_NET_WM_WINDOW_TYPE_...), as its first choice.
    bool isOfType(const ShownWindow& window, const std::string& type)
    {
        const std::string types = session.property(window, "_NET_WM_WINDOW_TYPE");
        const auto equals = types.find('=');
        return equals != std::string::npos && types.compare(equals + 2, 20 + type.size(), "_NET_WM_WINDOW_TYPE_" + type) == 0;
    }

    bool listed(const ShownWindow& window)
    {
        return session.property(window, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR") == std::string::npos;
    }
    // The topmost of the program's windows in the window manager's stacking order.
    unsigned long topmost()
    {
        const std::vector<unsigned long> order = session.stackingOrder();
        return order.empty() ? 0 : order.back();
    }
};

} // namespace

TEST_F(FramesAndOwners, EachFrameHasTheButtonsAndTheWindowListEntryOfItsKind)
{
    writeWholeFile(session.programFolder() / "ORXs" / "hello.orx", "/* <><><English:Hello:English> */ say 'hello'\n");
    startWithSideWindows("[REXXSCRIPTS]\n1=hello.orx\n");
    choose(settingsMenu, settingsPageItem);
    const ShownWindow settings = waitForWindow("GOptionsWindow");
    focusMain();
    choose(settingsMenu, searchItem);
    const ShownWindow search = waitForWindow("GSearchWindow");
    focusMain();
    const auto ended = runFirstScriptToItsEnd();
    ASSERT_TRUE(ended) << "the script did not run to its end";
    const ShownWindow output = *ended;

    // Each asks for no minimise or maximise button; which buttons a window manager draws all the
    // same is its own policy (openbox draws both on tool windows).
    for (const ShownWindow* window : {&settings, &search, &output}) {
        EXPECT_TRUE(allows(*window, "CLOSE")) << window->className;
        EXPECT_FALSE(asksFor(*window, motifMinimise) || asksFor(*window, motifMaximise)) << window->className;
    }
    EXPECT_TRUE(isOfType(settings, "UTILITY")) << "the settings window is a tool window";
    EXPECT_TRUE(isOfType(search, "UTILITY")) << "the search window is a tool window";
    EXPECT_TRUE(isOfType(output, "NORMAL")) << "the output window is an ordinary window";
    EXPECT_TRUE(allows(settings, "RESIZE")) << "the settings window has a sizing border";
    EXPECT_FALSE(allows(search, "RESIZE")) << "the search window has a dialog border";
    EXPECT_FALSE(allows(search, "MAXIMIZE_HORZ")) << "a window of a fixed size has no maximise button";
    EXPECT_TRUE(allows(output, "RESIZE"));
    EXPECT_FALSE(listed(settings));
    EXPECT_FALSE(listed(search));
    EXPECT_TRUE(listed(output)) << "the output window has a window-list entry";
    const Screen now = session.screen();
    for (const std::string& side : sideWindows) {
        const ShownWindow& window = *now.window(side);
        EXPECT_TRUE(allows(window, "MINIMIZE")) << side;
        EXPECT_TRUE(allows(window, "MAXIMIZE_HORZ")) << side;
        EXPECT_TRUE(listed(window)) << side;
        EXPECT_TRUE(asksFor(window, motifMinimise) && asksFor(window, motifMaximise)) << side;
    }

    // Enter closes the ended output window, as its default button Close does.
    session.focus(output);
    session.keys("Return");
    EXPECT_TRUE(session.waitFor([](const Screen& later) { return !later.shows("GScriptWindow"); }))
        << "Enter left the output window open";

    // The run dialog: a dialog border without those buttons.
    focusMain();
    choose(scriptsMenu, runDialogItem);
    const ShownWindow dialog = waitForWindow("GScriptDialog");
    EXPECT_TRUE(isOfType(dialog, "DIALOG"));
    EXPECT_FALSE(allows(dialog, "MAXIMIZE_HORZ"));
    EXPECT_FALSE(allows(dialog, "RESIZE"));
    EXPECT_FALSE(asksFor(dialog, motifMinimise) || asksFor(dialog, motifMaximise));
    session.focus(dialog);
    session.keys("Escape");
    EXPECT_TRUE(session.waitFor(isIdle));
}

TEST_F(FramesAndOwners, TickingAnIndependentBoxLeavesTheKeyboardInTheSettingsWindowAndTheWindowWhereItStands)
{
    startWithSideWindows();
    choose(settingsMenu, settingsPageItem);
    const ShownWindow settings = waitForWindow("GOptionsWindow");
    const std::vector<std::pair<unsigned long, std::string>> boxes{
        {55, "GPersonEditWindow"}, {56, "GPersonListWindow"}, {57, "GEvents"}};
    const auto box = [](const Screen& now, unsigned long id) -> const ShownControl* {
        const ShownWindow* shown = now.window("GOptionsWindow");
        return shown ? shown->button(id) : nullptr;
    };
    for (const bool independent : {true, false}) {
        for (const auto& [id, className] : boxes) {
            SCOPED_TRACE(className + (independent ? " set free" : " owned again"));
            const Screen now = session.screen();
            ASSERT_TRUE(box(now, id) && now.window(className));
            const auto placeBefore = session.placeOnScreen(*now.window(className));
            // A click on the box, as a user ticks it; the second round with the keyboard.
            if (independent) {
                session.clickAt(box(now, id)->place.x + 6, box(now, id)->place.centreY());
            } else {
                session.focus(settings);
                session.clickAt(box(now, id)->place.x + 6, box(now, id)->place.centreY());
                session.keys("space space");   // off and on: the last state is the one wanted
            }
            // Once the box shows the change and the window is on the screen (a window that Qt
            // shows anew is there only once the window manager has mapped it), the settings
            // window still has the keyboard and stays on top, and the window stands where it stood.
            const auto changed = session.waitFor([&, id = id, className = className](const Screen& later) {
                return box(later, id) && box(later, id)->on == independent && later.shows(className);
            });
            ASSERT_TRUE(changed);
            const Screen after = session.screen();
            ASSERT_TRUE(after.window("GOptionsWindow") && after.window(className));
            EXPECT_TRUE(after.window("GOptionsWindow")->active) << "the settings window lost the keyboard";
            EXPECT_EQ(topmost(), settings.xid) << "another window came in front of the settings window";
            const auto placeAfter = session.placeOnScreen(*after.window(className));
            ASSERT_TRUE(placeBefore && placeAfter);
            EXPECT_EQ(placeAfter->x, placeBefore->x);
            EXPECT_EQ(placeAfter->y, placeBefore->y);
            EXPECT_EQ(placeAfter->width, placeBefore->width);
            EXPECT_EQ(placeAfter->height, placeBefore->height);
        }
    }
}

TEST_F(FramesAndOwners, TheRunDialogDropsDownTenOfFortyScriptsAndScrolls)
{
    for (int n = 1; n <= 40; ++n)
        writeWholeFile(session.programFolder() / "ORXs" / ("script" + std::to_string(100 + n) + ".orx"),
                       "say " + std::to_string(n) + "\n");
    startProgram();
    choose(scriptsMenu, runDialogItem);
    const ShownWindow dialog = waitForWindow("GScriptDialog");
    const ShownField* list = dialog.field(scriptList);
    ASSERT_TRUE(list && list->dropDown);
    session.click(list->place);
    const auto dropped = session.waitFor([](const Screen& now) { return now.shows("QComboBoxPrivateContainer"); });
    ASSERT_TRUE(dropped);
    const ShownWindow& rows = *dropped->window("QComboBoxPrivateContainer");
    // Ten rows, each a little lower than the closed list, not forty.
    EXPECT_GT(rows.place.height, 4 * list->place.height) << rows.place.height;
    EXPECT_LT(rows.place.height, 11 * list->place.height) << rows.place.height;
    EXPECT_LT(rows.place.y + rows.place.height, 1024);
    session.keys("Escape");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("QComboBoxPrivateContainer"); }));
    session.keys("Escape");
    EXPECT_TRUE(session.waitFor(isIdle));
}

// The program draws its widgets inside their window: neither the main window's menu bar and client
// area nor anything in the windows it owns has an X window of its own, once they are all open.
TEST_F(FramesAndOwners, EveryWindowDrawsItsWidgetsInItsOwnXWindow)
{
    startWithSideWindows();
    choose(settingsMenu, settingsPageItem);
    waitForWindow("GOptionsWindow");
    focusMain();
    choose(settingsMenu, searchItem);
    waitForWindow("GSearchWindow");
    const Screen now = session.screen();
    ASSERT_TRUE(now.mainWindow());
    for (const ShownWindow& window : now.windows)
        EXPECT_EQ(session.childWindowCount(window), 0) << window.className;
}
