// The program's windows among another program's window on desktops with different window managers
// (openbox, fluxbox with its tool bar, xfwm4): the windows the main window owns stay in front of it,
// at every click into it, also while a modal dialog is open over it, and never go over the other
// program's window; where a fresh window opens. Stacking and places are read from the X server (the
// root window's children), not from the program or a window manager's lists.

#include "tests/e2e/runningprogram.h"
#include "tests/e2e/stackingfollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned long personListItem = 1058;
constexpr unsigned long runDialogItem = 1420;
constexpr unsigned long ancestorsItem = 1042;
constexpr unsigned long behaviourPageItem = 1452;   // settings, the page with the "independent" boxes

const std::vector<std::string> sideWindows{"GPersonEditWindow", "GPersonListWindow", "GEvents"};

class Desktops : public RunningProgram, public ::testing::WithParamInterface<std::string> {
protected:
    Desktops() : RunningProgram(GetParam()) {}

    // The main window with these windows of its (classes), opened at start-up.
    void startWithSideWindows(const std::vector<std::string>& windows = sideWindows)
    {
        const auto opens = [&windows](const char* window) {
            return std::find(windows.begin(), windows.end(), window) != windows.end() ? "1" : "0";
        };
        writeWholeFile(session.configFolder() / "ORVAN.INI",
                       std::string("[MAIN]\nMINX=0\nMINY=0\nMAXX=0\nMAXY=0\nMAXED=0\nEDIT=") + opens("GPersonEditWindow") +
                           "\nLIST=" + opens("GPersonListWindow") + "\nEVNT=" + opens("GEvents") + "\n");
        session.start();
        const auto shown = session.waitFor([&windows](const Screen& now) {
            return std::all_of(windows.begin(), windows.end(), [&now](const std::string& window) {
                return now.shows(window);
            }) && isIdle(now);
        });
        ASSERT_TRUE(shown) << session.output();
        main = shown->mainWindow()->xid;
        for (const std::string& window : windows)
            owned.push_back(shown->window(window)->xid);
    }

    // Whether every window of `upper` stands above every window of `lower` in the desktop's stacking.
    bool standAbove(const std::vector<unsigned long>& upper, const std::vector<unsigned long>& lower)
    {
        const std::vector<unsigned long> order = session.stackingOrder();
        const auto at = [&order](unsigned long xid) {
            const auto found = std::find(order.begin(), order.end(), xid);
            return found == order.end() ? -1L : long(found - order.begin());
        };
        for (const unsigned long high : upper)
            for (const unsigned long low : lower)
                if (at(high) < 0 || at(low) < 0 || at(high) < at(low))
                    return false;
        return true;
    }
    // The stacking and the windows, for a failure's message.
    std::string stacking()
    {
        std::string text = "stacking, bottom first:";
        for (const unsigned long xid : session.stackingOrder())
            text += " " + std::to_string(xid);
        text += "; main " + std::to_string(main) + ", owned";
        for (const unsigned long xid : owned)
            text += " " + std::to_string(xid);
        return text;
    }

    bool becomes(const std::function<bool()>& condition)
    {
        return session.waitFor([&](const Screen&) { return condition(); }).has_value();
    }

    // A click into the main window's own part (its lower left corner, which the side windows leave
    // free): the window manager raises it.
    void clickMain()
    {
        const auto place = session.placeOnScreen(*session.screen().mainWindow());
        ASSERT_TRUE(place);
        session.clickAt(place->x + 20, place->y + place->height - 20);
    }

    // A modal dialog opens over the main window: the owned windows stand between them.
    void expectBetweenMainAndDialog(const std::string& dialogClass)
    {
        const auto open = session.waitFor([&](const Screen& now) { return now.shows(dialogClass); });
        ASSERT_TRUE(open) << dialogClass;
        const unsigned long dialog = open->window(dialogClass)->xid;
        EXPECT_TRUE(becomes([&] { return standAbove(owned, {main}) && standAbove({dialog}, owned); }))
            << dialogClass << ": the owned windows are not between the main window and the dialog";
        session.keys("Escape");
        ASSERT_TRUE(session.waitFor([&](const Screen& now) { return !now.shows(dialogClass) && isIdle(now); }));
    }

    unsigned long main = 0;
    std::vector<unsigned long> owned;
};

} // namespace

TEST_P(Desktops, OwnedWindowsStayInFrontOfTheMainWindowAlsoUnderAModalDialogAndNeverOverAnotherProgram)
{
    startWithSideWindows();
    EXPECT_TRUE(becomes([&] { return standAbove(owned, {main}); })) << "after opening; " << stacking();
    const unsigned long other = session.otherProgram({200, 150, 600, 400});
    ASSERT_NE(other, 0ul) << "no window of another program";
    ShownWindow otherWindow;
    otherWindow.xid = other;

    // The other program on top: the owned windows stay behind it, whatever the program's windows do.
    session.activate(otherWindow);
    ASSERT_TRUE(becomes([&] { return standAbove({other}, {main}); })) << stacking();
    EXPECT_TRUE(standAbove({other}, owned)) << "an owned window came over the other program's window";
    session.activate(otherWindow);
    focusMain();   // the keyboard only: the window manager raises nothing
    session.activate(otherWindow);
    EXPECT_TRUE(standAbove({other}, owned)) << "an owned window came over the other program's window";

    // The main window raised by a click: its windows come along in front of it.
    clickMain();
    EXPECT_TRUE(becomes([&] { return standAbove({main}, {other}) && standAbove(owned, {main}); }))
        << "the owned windows stayed behind the main window";

    // From here on every order the server goes through, not only the last: the window manager
    // raises the main window with its windows in one restack, none put back in front afterwards.
    StackingFollower follower(session.displayName());
    ASSERT_TRUE(follower.connected());
    const xcb_window_t mainFrame = follower.frameOf(main);
    std::vector<xcb_window_t> ownedFrames;
    for (const unsigned long xid : owned)
        ownedFrames.push_back(follower.frameOf(xcb_window_t(xid)));
    const auto expectInFrontAllAlong = [&](const std::string& when) {
        for (const std::vector<xcb_window_t>& order : follower.ordersSince())
            for (const xcb_window_t frame : ownedFrames)
                if (std::find(order.begin(), order.end(), frame) < std::find(order.begin(), order.end(), mainFrame)) {
                    ADD_FAILURE() << "for a moment the main window stood over one of its windows " << when;
                    return;
                }
    };
    const auto place = session.placeOnScreen(*session.screen().mainWindow());
    ASSERT_TRUE(place);
    for (int click = 0; click < 20; ++click)
        session.clickAt(place->x + 20 + click, place->y + place->height - 20);
    EXPECT_TRUE(becomes([&] { return standAbove(owned, {main}); })) << stacking();
    expectInFrontAllAlong("at 20 clicks into it");

    // Raised from behind the other program by a click, and from the task bar.
    session.activate(otherWindow);
    ASSERT_TRUE(becomes([&] { return standAbove({other}, {main}) && standAbove({other}, owned); })) << stacking();
    clickMain();
    EXPECT_TRUE(becomes([&] { return standAbove({main}, {other}) && standAbove(owned, {main}); })) << stacking();
    expectInFrontAllAlong("at a click from behind another program");
    session.activate(otherWindow);
    ASSERT_TRUE(becomes([&] { return standAbove({other}, {main}) && standAbove({other}, owned); })) << stacking();
    session.activate(*session.screen().mainWindow());
    EXPECT_TRUE(becomes([&] { return standAbove({main}, {other}) && standAbove(owned, {main}); }))
        << "raised from the task bar; " << stacking();
    expectInFrontAllAlong("raised from the task bar");

    // Modal dialogs over the main window.
    choose(viewMenu, ancestorsItem);
    expectBetweenMainAndDialog("GGenerationDialog");
    EXPECT_TRUE(becomes([&] { return standAbove(owned, {main}); })) << "once the dialog closed";
    focusMain();
    choose(scriptsMenu, runDialogItem);
    expectBetweenMainAndDialog("GScriptDialog");
    EXPECT_TRUE(becomes([&] { return standAbove(owned, {main}); })) << "once the dialog closed";
}

// The person list made independent and owned again in quick steps, the main window clicked after
// each: every owned window ends in front of the main window, and behind another program's window
// once that is activated.
TEST_P(Desktops, AQuickIndependentSwitchLeavesNoWindowBehindTheMainWindowOrOverAnotherProgram)
{
    startWithSideWindows();
    const unsigned long other = session.otherProgram({700, 450, 400, 300});
    ASSERT_NE(other, 0ul);
    choose(settingsMenu, behaviourPageItem);
    constexpr unsigned long personListIndependentBox = 56;
    const auto settings = session.waitFor([](const Screen& now) {
        return now.shows("GOptionsWindow") && now.window("GOptionsWindow")->button(personListIndependentBox);
    });
    ASSERT_TRUE(settings);
    const ScreenRect box = settings->window("GOptionsWindow")->button(personListIndependentBox)->place;
    const auto mainPlace = session.placeOnScreen(*settings->mainWindow());
    ASSERT_TRUE(mainPlace);
    // As quick as a user: each step as soon as the one before is given, or a moment later.
    for (int step = 0; step < 6; ++step) {
        session.clickAt(box.x + 6, box.centreY());
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * (step % 3)));
        session.clickAt(mainPlace->x + 20, mainPlace->y + mainPlace->height - 20);
    }
    ASSERT_TRUE(session.waitFor([&](const Screen& now) {
        const ShownWindow* shown = now.window("GOptionsWindow");
        return shown && shown->button(personListIndependentBox) && !shown->button(personListIndependentBox)->on;
    }));
    EXPECT_TRUE(becomes([&] { return standAbove(owned, {main}) && standAbove({main}, {other}); })) << stacking();
    for (int look = 0; look < 5; ++look) {
        session.screen();
        EXPECT_TRUE(standAbove(owned, {main})) << "an owned window went behind the main window; " << stacking();
    }

    ShownWindow otherWindow;
    otherWindow.xid = other;
    session.activate(otherWindow);
    EXPECT_TRUE(becomes([&] { return standAbove({other}, {main}); })) << stacking();
    for (int look = 0; look < 5; ++look) {
        session.screen();
        EXPECT_TRUE(standAbove({other}, owned)) << "an owned window came over the other program's; " << stacking();
    }
}

// The settings and search windows belong to the main window's work: they stay above the owned
// windows when the main window is clicked, and a window asked for again from the menu comes to the
// front with the keyboard, also from under another window of the program's.
TEST_P(Desktops, TheSettingsAndSearchWindowsStayAboveTheOwnedWindowsAndComeToTheFrontWhenAskedFor)
{
    startWithSideWindows();
    const unsigned long other = session.otherProgram({900, 600, 300, 200});
    ASSERT_NE(other, 0ul);
    choose(settingsMenu, behaviourPageItem);
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return now.shows("GOptionsWindow"); }));
    choose(settingsMenu, searchItem);
    const auto both = session.waitFor([](const Screen& now) { return now.shows("GOptionsWindow") && now.shows("GSearchWindow"); });
    ASSERT_TRUE(both);
    const std::vector<unsigned long> attached{both->window("GOptionsWindow")->xid, both->window("GSearchWindow")->xid};
    clickMain();
    EXPECT_TRUE(becomes([&] { return standAbove(owned, {main}) && standAbove(attached, owned); }))
        << "the settings or search window went under an owned window; " << stacking();
    for (int look = 0; look < 3; ++look) {
        session.screen();
        EXPECT_TRUE(standAbove(attached, owned)) << stacking();
    }

    // Buried under a window the user clicked, then asked for again.
    ShownWindow list;
    list.xid = owned[1];
    session.activate(list);
    ASSERT_TRUE(becomes([&] { return standAbove({list.xid}, {attached[0]}); })) << stacking();
    choose(settingsMenu, behaviourPageItem);
    EXPECT_TRUE(becomes([&] { return standAbove({attached[0]}, owned); })) << "not brought to the front; " << stacking();
    EXPECT_TRUE(session.waitFor([](const Screen& now) { return now.window("GOptionsWindow")->active; }))
        << "the settings window has not got the keyboard";
}

// Placement, tried under the window managers that place a fresh window by the program's word alike.
using FreshWindows = Desktops;

TEST_P(FreshWindows, APersonListOpensWithItsFrameOnTheRightHalfOfTheMainWindow)
{
    startProgram();
    const auto main = session.waitFor([&](const Screen& now) {
        const auto place = now.mainWindow() ? session.placeOnScreen(*now.mainWindow()) : std::nullopt;
        return place && place->x == 0 && place->y == 0 && place->width == 640 && place->height == 400;
    });
    ASSERT_TRUE(main) << "the first start's frame is not 640 by 400 at the upper left corner";
    choose(viewMenu, personListItem);
    const auto opened = session.waitFor([](const Screen& now) { return now.shows("GPersonListWindow"); });
    ASSERT_TRUE(opened);
    const ShownWindow list = *opened->window("GPersonListWindow");
    std::optional<ScreenRect> place;
    EXPECT_TRUE(becomes([&] {
        place = session.placeOnScreen(list);
        return place && place->x == 320 && place->y == 0 && place->width == 320 && place->height == 400;
    })) << "its frame stands at " << (place ? place->x : -1) << "," << (place ? place->y : -1) << " "
        << (place ? place->width : -1) << "x" << (place ? place->height : -1);
    // Placing it, also where the window manager tells its frame only once it is shown, gave none of
    // the main window's widgets an X window of its own.
    EXPECT_EQ(session.childWindowCount(*main->mainWindow()), 0);
    EXPECT_EQ(session.childWindowCount(list), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Desktops, ::testing::Values("openbox", "fluxbox", "xfwm4"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(WindowManagers, FreshWindows, ::testing::Values("openbox", "fluxbox"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
