// Scripts run from the Scripts menu: the run dialog, the output window, Stop, and the menu kept in
// the profile.

#include "tests/e2e/runningprogram.h"

#include <filesystem>

namespace fs = std::filesystem;

TEST_F(RunningProgram, AScriptRunsFromTheScriptsMenuWithItsOutputShownAndStopEndsALoop)
{
    const fs::path scripts = session.programFolder() / "ORXs";
    writeWholeFile(scripts / "hello.orx", "/* <Demo><English:Greets:English><English:Greeting:English> */\n"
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
    writeWholeFile(scripts / "loop.orx", "/* <><><English:Loop:English> */\ndo i = 1\n  if i // 50000 = 0 then say 'still' i\nend\n");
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
    writeWholeFile(scripts / "hello.orx", "/* <><><English:Greeting again:English> */ say 'hello'\n");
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

