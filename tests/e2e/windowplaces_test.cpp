// Where the program's windows open on a desktop with a window manager: on the screen whatever the
// profile says, and where the user left them at the last exit; the windows the main window owns stay
// in front of it. Places (frames, title bar included) and stacking are read from the X server, not
// from the program.

#include "tests/e2e/runningprogram.h"

#include "bench/support/databasegenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

// Beside the rectangle itself, where comparisons and the test framework's printing find them.
static bool operator==(const ScreenRect& a, const ScreenRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

static std::ostream& operator<<(std::ostream& out, const ScreenRect& r)
{
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned long treeLookItem = 1450;

// The virtual display of the session; its window manager has no panel, so none takes any of it.
constexpr ScreenRect wholeScreen{0, 0, 1280, 1024};

// The windows that the profile re-opens at start-up, and those the user opens again.
const std::vector<std::string> reopened{"GMainWindow", "GPersonEditWindow", "GPersonListWindow", "GEvents"};
const std::vector<std::string> openedByHand{"GOptionsWindow", "GSearchWindow", "GScriptWindow"};

// The key's value in the profile's application, or "" when it is not there.
std::string profileValue(const std::string& profile, const std::string& application, const std::string& key)
{
    std::istringstream in(profile);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[')
            inside = line == "[" + application + "]";
        else if (inside && line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    }
    return {};
}

bool isInside(const ScreenRect& inner, const ScreenRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class WindowPlaces : public RunningProgram {
protected:
    void writeProfile(const std::string& text) { writeWholeFile(session.configFolder() / "ORVAN.INI", text); }

    std::string profile() { return readWholeFile(session.configFolder() / "ORVAN.INI"); }

    // Starts the program and waits until it and the windows it re-opens are shown.
    void start(const std::vector<std::string>& windows)
    {
        session.start();
        ASSERT_TRUE(session.waitFor([&](const Screen& shown) {
            for (const std::string& window : windows)
                if (!shown.shows(window))
                    return false;
            return isIdle(shown);
        })) << "the program did not show its windows; it says: " << session.output();
    }

    // Opens the settings window, the search window and a script's output window, as a user does.
    void openWindowsByHand()
    {
        choose(settingsMenu, treeLookItem);
        ASSERT_TRUE(session.waitFor([](const Screen& now) { return now.shows("GOptionsWindow"); }));
        focusMain();
        choose(settingsMenu, searchItem);
        ASSERT_TRUE(session.waitFor([](const Screen& now) { return now.shows("GSearchWindow"); }));
        focusMain();
        choose(scriptsMenu, firstScriptItem);
        ASSERT_TRUE(session.waitFor([](const Screen& now) {
            const ShownWindow* output = now.window("GScriptWindow");
            return output && output->button(scriptCloseButton) && output->button(scriptCloseButton)->enabled;
        })) << "the script did not run to its end";
    }

    // Where the window system shows the window, once the program has shown it.
    std::optional<ScreenRect> placeOf(const std::string& className)
    {
        const auto shown = session.waitFor([&](const Screen& now) { return now.shows(className); });
        if (!shown)
            return std::nullopt;
        return session.placeOnScreen(*shown->window(className));
    }

    // Waits until the window stands at `expected`; its last place when it does not in time.
    std::optional<ScreenRect> settlesAt(const std::string& className, const ScreenRect& expected)
    {
        std::optional<ScreenRect> place;
        session.waitFor([&](const Screen&) {
            place = placeOf(className);
            return place && *place == expected;
        });
        return place;
    }

    void moveTo(const std::string& className, int x, int y)
    {
        const Screen shown = session.screen();
        ASSERT_TRUE(shown.shows(className)) << className;
        const ScreenRect before = *placeOf(className);
        session.moveWindow(*shown.window(className), x, y);
        EXPECT_EQ(settlesAt(className, {x, y, before.width, before.height}), (ScreenRect{x, y, before.width, before.height}))
            << className << " did not move";
    }

    // The output window keeps its place when it closes; the others when the program ends.
    void closeScriptWindowAndExit()
    {
        const Screen shown = session.screen();
        if (const ShownWindow* output = shown.window("GScriptWindow"))
            session.click(output->button(scriptCloseButton)->place);
        ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("GScriptWindow") && isIdle(now); }));
        focusMain();
        choose(fileMenu, exitItem);
        ASSERT_EQ(session.waitForExit(), 0);
    }

    void addScript()
    {
        std::ofstream(session.programFolder() / "ORXs" / "hello.orx") << "/* <><><English:Greeting:English> */ say 'hello'\n";
    }
};

} // namespace

TEST_F(WindowPlaces, DamagedRectanglesInTheProfileOpenEveryWindowWhollyOnTheScreen)
{
    addScript();
    // The whole coordinate range; one pixel column on the screen; wider than the screen and below
    // it; far beyond its bottom left corner; the title bar above the top edge; a corner beyond the
    // bottom right one. (None may cover the main window's menu bar, which opens the other windows.)
    writeProfile("[MAIN]\nMINX=-32768\nMINY=-32768\nMAXX=32767\nMAXY=32767\nMAXED=0\nEDIT=1\nLIST=1\nEVNT=1\n"
                 "[LIST]\nMINX=1279\nMINY=0\nMAXX=1919\nMAXY=401\n"
                 "[EDIT]\nMINX=-32768\nMINY=-32768\nMAXX=32767\nMAXY=-32568\n"
                 "[GEvents]\nMINX=-3000\nMINY=-2400\nMAXX=-2600\nMAXY=-2000\n"
                 "[OPTIONS]\nMINX=800\nMINY=1000\nMAXX=1400\nMAXY=1400\n"
                 "[SEARCH]\nMINX=1279\nMINY=-500\nMAXX=1300\nMAXY=-400\n"
                 "[REXXSCRIPTS]\n1=hello.orx\n"
                 "[REXX]\nMINX=-32768\nMINY=-32768\nMAXX=32767\nMAXY=32767\n");
    start(reopened);
    openWindowsByHand();

    std::vector<std::string> windows = reopened;
    windows.insert(windows.end(), openedByHand.begin(), openedByHand.end());
    for (const std::string& window : windows) {
        const auto place = placeOf(window);
        ASSERT_TRUE(place) << window;
        EXPECT_TRUE(isInside(*place, wholeScreen)) << window << " at " << *place;
    }
    EXPECT_EQ(settlesAt("GMainWindow", wholeScreen), wholeScreen) << "as large as the screen, no larger";
    const ScreenRect listPlace{640, 1024 - 401, 640, 401};
    EXPECT_EQ(settlesAt("GPersonListWindow", listPlace), listPlace) << "moved left until all of it shows";

    closeScriptWindowAndExit();
    const std::string saved = profile();
    EXPECT_EQ(profileValue(saved, "MAIN", "MINX") + " " + profileValue(saved, "MAIN", "MINY") + " " +
                  profileValue(saved, "MAIN", "MAXX") + " " + profileValue(saved, "MAIN", "MAXY"),
              "0 0 1280 1024")
        << "the place the window had, not the damaged one";
    EXPECT_EQ(profileValue(saved, "LIST", "MINX"), "640");
}

TEST_F(WindowPlaces, EveryWindowStandsWhereItStoodOverThreeRestarts)
{
    addScript();
    // Default places, with the side windows open.
    writeProfile("[MAIN]\nMINX=0\nMINY=0\nMAXX=0\nMAXY=0\nMAXED=0\nEDIT=1\nLIST=1\nEVNT=1\n"
                 "[REXXSCRIPTS]\n1=hello.orx\n");
    start(reopened);
    openWindowsByHand();

    // At its first opening a window without a place of its own stands centred on the main window.
    const auto main = placeOf("GMainWindow");
    ASSERT_TRUE(main);
    for (const char* centred : {"GOptionsWindow", "GSearchWindow"}) {
        const auto place = placeOf(centred);
        ASSERT_TRUE(place);
        EXPECT_NEAR(place->centreX(), main->centreX(), 1) << centred;
        EXPECT_NEAR(place->centreY(), main->centreY(), 1) << centred;
    }

    // The user puts each window somewhere else, wholly on the screen.
    const std::map<std::string, std::pair<int, int>> places{
        {"GMainWindow", {40, 30}},     {"GPersonEditWindow", {20, 500}}, {"GPersonListWindow", {900, 40}},
        {"GEvents", {880, 560}},       {"GOptionsWindow", {420, 120}},   {"GSearchWindow", {520, 420}},
        {"GScriptWindow", {300, 330}}};
    std::map<std::string, ScreenRect> stood;
    for (const auto& [window, corner] : places) {
        const auto before = placeOf(window);
        ASSERT_TRUE(before) << window;
        const int x = std::min(corner.first, wholeScreen.width - before->width);
        const int y = std::min(corner.second, wholeScreen.height - before->height);
        moveTo(window, x, y);
        stood[window] = *placeOf(window);
    }
    closeScriptWindowAndExit();

    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE("start " + std::to_string(restart + 1));
        start(reopened);
        openWindowsByHand();
        for (const auto& [window, place] : stood)
            EXPECT_EQ(settlesAt(window, place), place) << window;
        closeScriptWindowAndExit();
    }
}

TEST_F(WindowPlaces, TheFirstStartPutsTheMainFrameAtTheUpperLeftAndAFrameNarrowerThanTheWindowCanBeStaysOnTheScreen)
{
    start({"GMainWindow"});
    const ScreenRect firstStart{0, 0, 640, 400};
    EXPECT_EQ(settlesAt("GMainWindow", firstStart), firstStart) << "title bar and all";
    focusMain();
    choose(fileMenu, exitItem);
    ASSERT_EQ(session.waitForExit(), 0);
    const std::string saved = profile();
    EXPECT_EQ(profileValue(saved, "MAIN", "MINX") + " " + profileValue(saved, "MAIN", "MINY") + " " +
                  profileValue(saved, "MAIN", "MAXX") + " " + profileValue(saved, "MAIN", "MAXY"),
              "0 624 640 1024")
        << "the frame's rectangle";

    // A frame of 100 pixels at the right edge: the window opens as wide as it must be, all of it on
    // the screen, and that is the place it keeps.
    writeProfile("[MAIN]\nMINX=1180\nMINY=300\nMAXX=1280\nMAXY=700\nMAXED=0\n");
    start({"GMainWindow"});
    const auto narrow = placeOf("GMainWindow");
    ASSERT_TRUE(narrow);
    EXPECT_GT(narrow->width, 100);
    EXPECT_TRUE(isInside(*narrow, wholeScreen)) << *narrow;
    EXPECT_EQ(narrow->x + narrow->width, 1280) << *narrow;
    EXPECT_EQ(narrow->y, 1024 - 700) << "its top where it was";
    focusMain();
    choose(fileMenu, exitItem);
    ASSERT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(profileValue(profile(), "MAIN", "MAXX"), "1280");
}

// Opening a window sets the canvases' shared default cell size; a window already open keeps its
// size all the same, and so keeps its place over restarts.
TEST_F(WindowPlaces, TheSearchWindowKeepsItsFrameWhenTheSettingsWindowOpensAfterItOverRestarts)
{
    std::optional<ScreenRect> first;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        start({"GMainWindow"});
        choose(settingsMenu, searchItem);
        const auto search = placeOf("GSearchWindow");
        ASSERT_TRUE(search);
        if (!first)
            first = search;
        EXPECT_EQ(*search, *first) << "where it stood at the first start";
        const ScreenRect ownPlace = session.screen().window("GSearchWindow")->place;

        focusMain();
        choose(settingsMenu, treeLookItem);
        const auto both = session.waitFor([](const Screen& now) {
            return now.shows("GOptionsWindow") && now.window("GOptionsWindow")->button(23) && isIdle(now);
        });
        ASSERT_TRUE(both) << "no settings window";
        // Events and back again: the criteria page lays itself out anew with other field lists.
        session.activate(*session.screen().window("GSearchWindow"));   // in front of the settings window
        ASSERT_TRUE(session.waitFor([](const Screen& now) {
            return now.window("GSearchWindow") && now.window("GSearchWindow")->active;
        }));
        for (const unsigned long button : {9012ul, 9011ul}) {
            const Screen now = session.screen();
            const ShownWindow* searchShown = now.window("GSearchWindow");
            ASSERT_TRUE(searchShown && searchShown->button(button));
            session.clickAt(searchShown->button(button)->place.x + 6, searchShown->button(button)->place.centreY());
            ASSERT_TRUE(session.waitFor([&](const Screen& now) {
                return now.window("GSearchWindow") && now.window("GSearchWindow")->button(button) &&
                       now.window("GSearchWindow")->button(button)->on;
            }));
        }
        EXPECT_EQ(session.screen().window("GSearchWindow")->place, ownPlace) << "as the program has it";
        EXPECT_EQ(placeOf("GSearchWindow"), search) << "as the window system shows it";

        focusMain();
        choose(fileMenu, exitItem);
        ASSERT_EQ(session.waitForExit(), 0);
    }
}

// A window that starts maximised has the frame it was stored with once the user restores it (by a
// double click on its title bar), and keeps it over restarts.
TEST_F(WindowPlaces, AWindowStartedMaximisedIsRestoredToItsStoredFrameOverRestarts)
{
    writeProfile("[MAIN]\nMINX=100\nMINY=404\nMAXX=860\nMAXY=964\nMAXED=1\nEDIT=0\nLIST=1\nEVNT=1\n"
                 "[LIST]\nMINX=200\nMINY=300\nMAXX=700\nMAXY=900\nMAXED=1\n"
                 "[GEvents]\nMINX=300\nMINY=100\nMAXX=1000\nMAXY=600\nMAXED=1\n");
    // The owned windows first: they stand in front of the main window.
    const std::vector<std::pair<std::string, ScreenRect>> stored{{"GEvents", {300, 424, 700, 500}},
                                                                 {"GPersonListWindow", {200, 124, 500, 600}},
                                                                 {"GMainWindow", {100, 60, 760, 560}}};
    const auto maximised = [&](const std::string& className) {
        const Screen now = session.screen();
        return now.shows(className) && session.isMaximised(*now.window(className));
    };
    // A double click on the middle of the title bar of the window, brought to the front first.
    const auto toggleMaximised = [&](const std::string& className, bool wasMaximised) {
        const Screen now = session.screen();
        ASSERT_TRUE(now.shows(className)) << className;
        session.activate(*now.window(className));
        const auto place = placeOf(className);
        ASSERT_TRUE(place) << className;
        session.doubleClickAt(place->centreX(), place->y + 8);
        ASSERT_TRUE(session.waitFor([&](const Screen&) { return maximised(className) != wasMaximised; }))
            << className << (wasMaximised ? " stayed maximised" : " was not maximised");
    };

    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        start({"GMainWindow", "GPersonListWindow", "GEvents"});
        for (const auto& [window, frame] : stored) {
            EXPECT_TRUE(session.waitFor([&, window = window](const Screen&) { return maximised(window); })) << window;
            EXPECT_EQ(settlesAt(window, wholeScreen), wholeScreen) << window;
        }
        for (const auto& [window, frame] : stored) {
            toggleMaximised(window, true);
            EXPECT_EQ(settlesAt(window, frame), frame) << window << " restored";
        }
        for (auto entry = stored.rbegin(); entry != stored.rend(); ++entry)
            toggleMaximised(entry->first, false);
        quit();
        const std::string saved = profile();
        for (const char* application : {"MAIN", "LIST", "GEvents"}) {
            std::string rectangle;
            for (const char* key : {"MINX", "MINY", "MAXX", "MAXY", "MAXED"})
                rectangle += profileValue(saved, application, key) + " ";
            const std::string expected = std::string(application) == "MAIN" ? "100 404 860 964 1 "
                                         : std::string(application) == "LIST" ? "200 300 700 900 1 "
                                                                              : "300 100 1000 600 1 ";
            EXPECT_EQ(rectangle, expected) << application;
        }
    }
}

TEST_F(WindowPlaces, OwnedWindowsStayInFrontOfTheMainWindowAndGoWithItUnlessTheyFloat)
{
    writeProfile("[MAIN]\nMINX=0\nMINY=0\nMAXX=0\nMAXY=0\nMAXED=0\nEDIT=1\nLIST=1\nEVNT=1\n");
    start(reopened);
    const unsigned long main = session.screen().mainWindow()->xid;
    const auto xidOf = [&](const std::string& className) {
        const auto shown = session.waitFor([&](const Screen& now) { return now.shows(className); });
        return shown ? shown->window(className)->xid : 0ul;
    };
    // Whether the window stands above the main window in the window manager's stacking order.
    const auto inFront = [&](unsigned long xid) {
        const std::vector<unsigned long> order = session.stackingOrder();
        const auto mainAt = std::find(order.begin(), order.end(), main);
        const auto windowAt = std::find(order.begin(), order.end(), xid);
        return mainAt != order.end() && windowAt != order.end() && windowAt > mainAt;
    };
    // Every owned window is the main window's transient, which the window manager keeps in front.
    const auto expectInFront = [&](const std::vector<std::string>& owned, const std::string& after) {
        for (const std::string& window : owned) {
            const unsigned long xid = xidOf(window);
            ASSERT_NE(xid, 0ul) << window;
            EXPECT_TRUE(session.waitFor([&](const Screen& now) { return session.ownerOf(*now.window(window)) == main; }))
                << window << " is not the main window's transient " << after;
            EXPECT_TRUE(session.waitFor([&](const Screen&) { return inFront(xid); }))
                << window << " behind the main window " << after;
        }
    };
    const std::vector<std::string> sideWindows{"GPersonEditWindow", "GPersonListWindow", "GEvents"};
    expectInFront(sideWindows, "after a start that restored it");

    // A click into the main window's own part (its left edge, which the side windows leave free),
    // on its title bar, and into its menu.
    const auto mainPlace = placeOf("GMainWindow");
    ASSERT_TRUE(mainPlace);
    session.clickAt(mainPlace->x + 20, mainPlace->y + mainPlace->height - 20);
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return now.mainWindow() && now.mainWindow()->active; }));
    expectInFront(sideWindows, "after a click into the main window");
    session.clickAt(mainPlace->x + 40, mainPlace->y + 8);
    expectInFront(sideWindows, "after a click on the main window's title bar");
    ASSERT_TRUE(openMenu(viewMenu));
    closeMenu();
    expectInFront(sideWindows, "after the main window's menu");

    // The settings and search windows are owned as well.
    choose(settingsMenu, 1452);
    xidOf("GOptionsWindow");
    focusMain();
    choose(settingsMenu, searchItem);
    xidOf("GSearchWindow");
    focusMain();
    expectInFront({"GOptionsWindow", "GSearchWindow"}, "after the main window took the focus");

    // Minimised with the main window, and back with it.
    std::vector<ShownWindow> owned;
    const Screen before = session.screen();
    for (const char* window : {"GPersonEditWindow", "GPersonListWindow", "GEvents", "GOptionsWindow", "GSearchWindow"})
        owned.push_back(*before.window(window));
    const ShownWindow mainShown = *before.mainWindow();
    session.minimise(mainShown);
    for (const ShownWindow& window : owned)
        EXPECT_TRUE(session.waitFor([&](const Screen&) { return session.isMinimised(window); }))
            << window.className << " stayed on the screen";
    session.activate(mainShown);
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return now.mainWindow() && now.mainWindow()->active; }));
    for (const ShownWindow& window : owned)
        EXPECT_TRUE(session.waitFor([&](const Screen&) { return !session.isMinimised(window); }))
            << window.className << " stayed minimised";
    expectInFront(sideWindows, "after the main window came back");

    // The person list floats at once when the user says so, and is owned again at once.
    setPersonListIndependent(true);
    const unsigned long list = xidOf("GPersonListWindow");
    EXPECT_EQ(session.ownerOf(*session.screen().window("GPersonListWindow")), 0ul) << "a free window is transient";
    session.clickAt(mainPlace->x + 20, mainPlace->y + mainPlace->height - 20);
    EXPECT_TRUE(session.waitFor([&](const Screen&) { return !inFront(list); }))
        << "a free window goes behind the main window that the user clicks";
    setPersonListIndependent(false);
    session.clickAt(mainPlace->x + 20, mainPlace->y + mainPlace->height - 20);
    expectInFront({"GPersonListWindow"}, "once owned again");
}

TEST_F(WindowPlaces, TheFirstStartWindowShowsTheWholeStatusLineOfTheLargestFileWithBothLimitsSet)
{
    const fs::path largest = session.dataFolder() / "largest.orf";
    writeWholeFile(largest, generateDataFile(GeneratorOptions::forPersons(30000)));
    session.start({largest.string()});
    const auto loaded = session.waitFor(
        [](const Screen& now) { return isIdle(now) && now.mainWindow()->personCount() > 20000; }, std::chrono::seconds(120));
    ASSERT_TRUE(loaded) << session.output();
    ASSERT_GT(loaded->mainWindow()->personCount(), 20000) << loaded->mainWindow()->status;
    const ScreenRect firstStart{0, 0, 640, 400};
    ASSERT_EQ(settlesAt("GMainWindow", firstStart), firstStart);

    // Each limit set in its dialog, as the user does: "Show at most", OK.
    const auto labelled = [](const Screen& now, const std::string& text) -> const ShownControl* {
        const ShownWindow* dialog = now.window("GGenerationDialog");
        if (dialog)
            for (const ShownControl& button : dialog->buttons)
                if (button.text == text)
                    return &button;
        return nullptr;
    };
    for (const unsigned long limitButton : {ancestorButton, descendantButton}) {
        press(limitButton);
        const auto dialog = session.waitFor([&](const Screen& now) { return labelled(now, "Show at most") && labelled(now, "OK"); });
        ASSERT_TRUE(dialog) << limitButton;
        const ShownControl atMost = *labelled(*dialog, "Show at most");
        const ShownControl ok = *labelled(*dialog, "OK");
        session.clickAt(atMost.place.x + 6, atMost.place.centreY());
        ASSERT_TRUE(session.waitFor([&](const Screen& now) { return labelled(now, "Show at most") && labelled(now, "Show at most")->on; }));
        session.click(ok.place);
        waitUntilIdle();
    }
    const auto limited = session.waitFor([](const Screen& now) {
        const std::string& status = now.mainWindow() ? now.mainWindow()->status : std::string();
        return std::count(status.begin(), status.end(), '/') == 2;
    });
    ASSERT_TRUE(limited) << "both limits in the status line";
    const ShownWindow& main = *limited->mainWindow();
    EXPECT_FALSE(main.statusCut) << main.status;
    EXPECT_GE(main.statusPoints, 8);

    // Narrowed by the user: cut, and all of it in the tool tip.
    session.resize(main, 300, main.place.height);
    const auto narrowed = session.waitFor([](const Screen& now) { return now.mainWindow() && now.mainWindow()->statusCut; });
    ASSERT_TRUE(narrowed) << "still whole in a narrow window";
    EXPECT_EQ(narrowed->mainWindow()->statusTip, main.status);
    quit();
}
