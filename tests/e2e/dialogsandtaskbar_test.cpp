// Under each window manager tried (openbox, fluxbox, xfwm4), with the person list, event and person
// windows open in front of the main window: the keyboard is back in the main window once a modal
// dialog, the settings or the search window closes, and the output window has an entry of its own
// in the task bar, and goes and comes back with the main window, which keeps the keyboard. Read from
// the X server (what the window manager says), not from the program.

#include "tests/e2e/runningprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr unsigned long ancestorsItem = 1042;
constexpr unsigned long runDialogItem = 1420;
constexpr unsigned long settingsPageItem = 1452;

class DialogsAndTaskBar : public RunningProgram, public ::testing::WithParamInterface<std::string> {
protected:
    DialogsAndTaskBar() : RunningProgram(GetParam()) {}

    // The main window with the person list, event and person windows, the main window active.
    void startWithSideWindows(const std::string& moreProfile = "")
    {
        writeWholeFile(session.configFolder() / "ORVAN.INI",
                       "[MAIN]\nMINX=0\nMINY=0\nMAXX=0\nMAXY=0\nMAXED=0\nEDIT=1\nLIST=1\nEVNT=1\n" + moreProfile);
        session.start();
        const auto shown = session.waitFor([](const Screen& now) {
            return now.shows("GPersonEditWindow") && now.shows("GPersonListWindow") && now.shows("GEvents") &&
                   isIdle(now);
        });
        ASSERT_TRUE(shown) << session.output();
        main = shown->mainWindow()->xid;
        // A click into a part the side windows leave free; once more where a side window the window
        // manager was still showing took the keyboard meanwhile. The place is read anew each time:
        // under load the first one read may be from before the window took its size.
        bool active = false;
        std::optional<ScreenRect> place;
        for (int click = 0; click < 3 && !active; ++click) {
            place = session.placeOnScreen(*session.screen().mainWindow());
            ASSERT_TRUE(place);
            session.clickAt(place->x + 20, place->y + place->height - 20);
            active = session.waitFor([&](const Screen&) { return session.activeWindow() == main; },
                                     std::chrono::seconds(10))
                         .has_value();
        }
        ASSERT_TRUE(active) << "the main window did not get the keyboard at a click at " << place->x + 20 << ","
                            << place->y + place->height - 20 << "; " << windowsNow();
    }

    // A modal dialog or a tool window of the main window opens; Esc closes it: the keyboard is back
    // in the main window, not in a window standing above it.
    void expectKeyboardBackAfter(const std::string& dialogClass)
    {
        const auto open = session.waitFor([&](const Screen& now) { return now.shows(dialogClass); });
        ASSERT_TRUE(open) << dialogClass << " did not open";
        const unsigned long dialog = open->window(dialogClass)->xid;
        ASSERT_TRUE(session.waitFor([&](const Screen&) { return session.activeWindow() == dialog; }))
            << dialogClass << " did not get the keyboard";
        session.keys("Escape");
        ASSERT_TRUE(session.waitFor([&](const Screen& now) { return !now.shows(dialogClass) && isIdle(now); }));
        EXPECT_TRUE(session.waitFor([&](const Screen& now) {
            return session.activeWindow() == main && now.mainWindow() && now.mainWindow()->active;
        })) << "after " << dialogClass << " the keyboard is in window " << session.activeWindow() << ", not in the main window "
            << main;
    }

    // Where the program's windows stand and which has the keyboard, for a failure's message.
    std::string windowsNow()
    {
        std::string text = "active " + std::to_string(session.activeWindow()) + ";";
        for (const ShownWindow& window : session.screen().windows) {
            const auto place = session.placeOnScreen(window);
            text += " " + window.className + " " + std::to_string(window.xid) + (window.active ? "*" : "");
            if (place)
                text += " at " + std::to_string(place->x) + "," + std::to_string(place->y) + " " +
                        std::to_string(place->width) + "x" + std::to_string(place->height);
            text += ";";
        }
        return text;
    }

    // The stacking and the windows, for a failure's message.
    std::string stacking(unsigned long output)
    {
        std::string text = "stacking, bottom first:";
        for (const unsigned long xid : session.stackingOrder())
            text += " " + std::to_string(xid);
        ShownWindow window;
        window.xid = output;
        return text + "; main " + std::to_string(main) + ", output " + std::to_string(output) + " transient for " +
               std::to_string(session.ownerOf(window));
    }

    unsigned long main = 0;
};

} // namespace

TEST_P(DialogsAndTaskBar, TheKeyboardIsBackInTheMainWindowOnceItsDialogOrToolWindowCloses)
{
    startWithSideWindows();
    choose(viewMenu, ancestorsItem);
    expectKeyboardBackAfter("GGenerationDialog");
    choose(scriptsMenu, runDialogItem);
    expectKeyboardBackAfter("GScriptDialog");
    choose(settingsMenu, settingsPageItem);
    expectKeyboardBackAfter("GOptionsWindow");
    choose(settingsMenu, searchItem);
    expectKeyboardBackAfter("GSearchWindow");
}

TEST_P(DialogsAndTaskBar, TheOutputWindowHasATaskBarEntryOfItsOwn)
{
    writeWholeFile(session.programFolder() / "ORXs" / "hello.orx", "/* <><><English:Hello:English> */ say 'hello'\n");
    startWithSideWindows("[REXXSCRIPTS]\n1=hello.orx\n");
    const auto ended = runFirstScriptToItsEnd();
    ASSERT_TRUE(ended) << "the script did not run to its end";
    const ShownWindow output = *ended;
    // Active, as the program shows it: a task bar shows a window transient for another (tint2 while
    // it is active), and a dialog or tool window belonging to another, under the other's entry.
    EXPECT_TRUE(session.waitFor([&](const Screen&) { return session.activeWindow() == output.xid; }));
    const std::string types = session.property(output, "_NET_WM_WINDOW_TYPE");
    EXPECT_EQ(types.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << types;
    EXPECT_NE(types.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << types;
    EXPECT_EQ(session.ownerOf(output), 0ul) << "transient for a window";
    EXPECT_EQ(session.property(output, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos)
        << "the window manager left it out of the task bar";

    // A modal dialog of the main window, opened by the keyboard (the output window covers the main
    // window's menu bar): the output window is transient for the main window meanwhile, which the
    // window manager keeps under the dialog, and for none again afterwards.
    session.focus(*session.screen().mainWindow());
    session.keys("alt+v");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return now.openMenu(); }));
    session.keys("a");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return now.shows("GGenerationDialog"); }));
    EXPECT_TRUE(session.waitFor([&](const Screen&) { return session.ownerOf(output) == main; })) << stacking(output.xid);
    session.keys("Escape");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("GGenerationDialog") && isIdle(now); }));
    EXPECT_TRUE(session.waitFor([&](const Screen&) { return session.ownerOf(output) == 0; }))
        << "after the dialog the output window stays transient: " << stacking(output.xid);

    // The main window minimised and brought back from the task bar: the output window goes and
    // comes back with it, and the keyboard is in the window the user brought back.
    const ShownWindow mainWindow = *session.screen().mainWindow();
    session.minimise(mainWindow);
    ASSERT_TRUE(session.waitFor([&](const Screen&) { return session.isMinimised(mainWindow) && session.isMinimised(output); }))
        << "the output window did not go with the main window";
    session.activate(mainWindow);
    ASSERT_TRUE(session.waitFor([&](const Screen& now) {
        return !session.isMinimised(mainWindow) && !session.isMinimised(output) && isIdle(now);
    })) << "the output window did not come back with the main window";
    EXPECT_TRUE(session.waitFor([&](const Screen& now) {
        return session.activeWindow() == main && now.mainWindow() && now.mainWindow()->active;
    })) << "after the main window came back the keyboard is in window " << session.activeWindow() << ", not in the main window "
        << main << "; " << stacking(output.xid);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogsAndTaskBar, ::testing::Values("openbox", "fluxbox", "xfwm4"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
