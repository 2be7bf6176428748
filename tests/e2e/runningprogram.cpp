/*
 * Implements the shared end-to-end fixture: each helper drives the ProgramSession with clicks or
 * keys and then waits on what the probe reports, so a step ends only once the screen has changed
 * or the wait has run out. isIdle is the common resting condition, and waitUntilIdle reports a
 * failure with the program's standard output when it does not come. Menu commands go through
 * openMenu and then choose. exercise looks a command up in the effects map, which a suite fills
 * before calling it, and afterwards waits for rest so the next command starts from an idle
 * program.
 */
#include "tests/e2e/runningprogram.h"

#include "database/gmankind.h"
#include "database/gperson.h"

#include <sys/stat.h>

#include <sstream>

namespace fs = std::filesystem;

// Gives 0 when stat fails, for example for a missing file; otherwise the file's inode number.
ino_t inodeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The magic goes into the stream ahead of writeFile's output, so the string is a whole file that
// can be written to disk and opened by the program.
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

// While any of these classes shows, isIdle is false.
bool hasModalWindow(const Screen& shown)
{
    for (const char* kind : {"QFileDialog", "QMessageBox", "GGenerationDialog", "GPrintDialog", "GScriptDialog"})
        if (shown.shows(kind))
            return true;
    return false;
}

void RunningProgram::SetUp()
{
    if (!session.displayProblem().empty())
        GTEST_SKIP() << "no virtual X display, so the program cannot be driven: " << session.displayProblem();
}

bool RunningProgram::isIdle(const Screen& shown)
{
    const ShownWindow* main = shown.mainWindow();
    if (!main || shown.openMenu() || hasModalWindow(shown))
        return false;
    // Without an open button on the tool bar, a main window with no open menu and no modal dialog
    // counts as idle.
    const ShownControl* open = main->button(openButton);
    return !open || open->enabled;   // the open button is disabled only while busy
}

Screen RunningProgram::waitUntilIdle()
{
    // On timeout this yields an empty Screen, whose mainWindow() is null, so a caller can test for
    // that.
    auto shown = session.waitFor(isIdle);
    EXPECT_TRUE(shown) << "the program did not become idle; it says: " << session.output();
    return shown.value_or(Screen{});
}

Screen RunningProgram::startProgram(const std::vector<std::string>& arguments)
{
    session.start(arguments);
    return waitUntilIdle();
}

void RunningProgram::focusMain()
{
    const Screen shown = session.screen();
    if (const ShownWindow* main = shown.mainWindow())
        session.focus(*main);
}

void RunningProgram::setPersonListIndependent(bool on)
{
    constexpr unsigned long personListIndependentBox = 56;
    const auto box = [](const Screen& now) -> const ShownControl* {
        const ShownWindow* settings = now.window("GOptionsWindow");
        return settings ? settings->button(personListIndependentBox) : nullptr;
    };
    const auto shown = session.waitFor([&](const Screen& now) { return box(now) != nullptr; });
    ASSERT_TRUE(shown);
    // Clicks 6 pixels right of the box's left edge at its vertical middle. The click toggles the
    // box, so it must first show the opposite of on; otherwise the wait below fails.
    session.clickAt(box(*shown)->place.x + 6, box(*shown)->place.centreY());
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return box(now) && box(now)->on == on; }));
}

void RunningProgram::quit()
{
    const Screen shown = session.screen();
    if (!shown.mainWindow()) {
        ADD_FAILURE() << "no main window to quit from";
        return;
    }
    // Keys go to the focused window, so the main window must have the focus before ctrl+q. The
    // exit code must then be 0 within the default limit.
    session.focus(*shown.mainWindow());
    session.keys("ctrl+q");
    EXPECT_EQ(session.waitForExit(), 0) << session.output();
}

std::optional<Screen> RunningProgram::openMenu(unsigned long menuId)
{
    const Screen shown = session.screen();
    const ShownWindow* main = shown.mainWindow();
    const ShownControl* entry = main ? main->barEntry(menuId) : nullptr;
    if (!entry) {
        ADD_FAILURE() << "the menu bar shows no drop-down " << menuId;
        return std::nullopt;
    }
    session.click(entry->place);
    // Waits for any open menu with items; it is not checked to be the drop-down of menuId.
    auto opened = session.waitFor([](const Screen& now) { return now.openMenu() && !now.openMenu()->menuItems.empty(); });
    if (!opened)
        ADD_FAILURE() << "drop-down " << menuId << " did not open";
    return opened;
}

void RunningProgram::closeMenu()
{
    session.keys("Escape");
    session.waitFor([](const Screen& now) { return !now.openMenu(); });
}

std::optional<Screen> RunningProgram::choose(unsigned long menuId, unsigned long itemId)
{
    const auto opened = openMenu(menuId);
    const ShownControl* item = opened ? opened->openMenu()->menuItem(itemId) : nullptr;
    if (!item) {
        ADD_FAILURE() << "menu " << menuId << " shows no item " << itemId;
        // Closes the drop-down so it does not stand in the way of the next step.
        closeMenu();
        return std::nullopt;
    }
    session.click(item->place);
    // The screen from before the click, as the drop-down showed.
    return opened;
}

std::optional<ShownWindow> RunningProgram::runFirstScriptToItsEnd()
{
    choose(scriptsMenu, firstScriptItem);
    const auto ended = session.waitFor([](const Screen& now) {
        const ShownWindow* output = now.window("GScriptWindow");
        return output && output->button(scriptCloseButton) && output->button(scriptCloseButton)->enabled;
    });
    // A copy of the window, since the Screen that holds it is local to this call.
    return ended ? std::optional<ShownWindow>(*ended->window("GScriptWindow")) : std::nullopt;
}

void RunningProgram::press(unsigned long buttonId)
{
    const Screen shown = session.screen();
    const ShownControl* button = shown.mainWindow() ? shown.mainWindow()->button(buttonId) : nullptr;
    if (!button) {
        ADD_FAILURE() << "the tool bar shows no button " << buttonId;
        return;
    }
    session.click(button->place);
}

void RunningProgram::expectWindowThatCloses(const std::string& className, bool escapeCloses)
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
    // Idle is required too, so closing into a modal question or an open menu counts as not closed.
    EXPECT_TRUE(session.waitFor([&](const Screen& shown) { return !shown.shows(className) && isIdle(shown); }))
        << className << " did not close";
}

void RunningProgram::exercise(unsigned long id, const std::string& text, bool enabled, const Trigger& trigger)
{
    SCOPED_TRACE("command " + std::to_string(id) + " " + text);
    // A disabled command is never triggered; the default mayBeDisabled rejects every id.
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

RunningProgram::Effect RunningProgram::togglesWindow(const std::string& className)
{
    // Captures this, so the Effect must not outlive the fixture. The first trigger must open the
    // window, the second must close it and leave the program idle.
    return [this, className](const Trigger& trigger) {
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return now.shows(className); })) << className;
        trigger();
        EXPECT_TRUE(session.waitFor([&](const Screen& now) { return !now.shows(className) && isIdle(now); }))
            << className << " stayed open";
    };
}
