// The settings window's pages and the search window, driven by mouse and keys, and what the profile
// keeps of them.

#include "tests/e2e/runningprogram.h"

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
    const std::string profile = readWholeFile(session.configFolder() / "ORVAN.INI");
    for (const char* expected : {"BLB=0\n", "DATE=x", "LINE=0\n", "[OPTIONS]\nMINX=", "[SEARCH]\nMINX="})
        EXPECT_NE(profile.find(expected), std::string::npos) << expected << " missing in\n" << profile;
}
