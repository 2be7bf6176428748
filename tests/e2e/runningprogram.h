#pragma once

// What the end-to-end tests share: the fixture that starts the real program on its own virtual
// display, the ways a user gives a command (menu, tool button, key), and small file helpers.

#include "tests/e2e/programsession.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr unsigned long fileMenu = 1002;
inline constexpr unsigned long viewMenu = 1004;
inline constexpr unsigned long settingsMenu = 1005;
inline constexpr unsigned long scriptsMenu = 1006;
inline constexpr unsigned long helpMenu = 1007;
inline constexpr unsigned long openButton = 104;
inline constexpr unsigned long saveButton = 105;
inline constexpr unsigned long printButton = 106;
inline constexpr unsigned long settingsButton = 107;
inline constexpr unsigned long searchButton = 108;
inline constexpr unsigned long orientationButton = 109;
inline constexpr unsigned long ancestorButton = 110;
inline constexpr unsigned long descendantButton = 111;
inline constexpr unsigned long siblingsButton = 112;
inline constexpr unsigned long barPositionButton = 115;
inline constexpr unsigned long newItem = 1020;
inline constexpr unsigned long exitItem = 1028;
inline constexpr unsigned long searchItem = 108;
inline constexpr unsigned long firstScriptItem = 1421;
inline constexpr unsigned long scriptCloseButton = 175;

inline const std::string programTitle = "Orvan Kin";
inline const std::string noPrinterText = "No printer found.";

ino_t inodeOf(const std::filesystem::path& path);

// A small family: a couple with one child, and the parents of one partner ("Root"), written as the
// program writes its files.
std::string familyFile();

bool hasModalWindow(const Screen& shown);

class RunningProgram : public ::testing::Test {
protected:
    RunningProgram() = default;
    // On a desktop with that window manager (see ProgramSession).
    explicit RunningProgram(std::string windowManager) : session(std::move(windowManager)) {}

    void SetUp() override;

    // The main window is there and no job, script or question keeps the program busy.
    static bool isIdle(const Screen& shown);
    Screen waitUntilIdle();
    Screen startProgram(const std::vector<std::string>& arguments = {});
    // Gives the main window the keyboard, as a click into it would.
    void focusMain();
    // Ticks or clears the person list's "independent" box in the settings window shown on its
    // behaviour page, by a click, and waits until the box shows it.
    void setPersonListIndependent(bool on);
    // Ctrl+Q in the main window; the program must end cleanly.
    void quit();

    // Opens a drop-down of the menu bar with a click; the menu as it shows, or nothing.
    std::optional<Screen> openMenu(unsigned long menuId);
    void closeMenu();
    // Chooses an item of a drop-down with the mouse; the screen as the drop-down showed, or nothing
    // when the item was not on it.
    std::optional<Screen> choose(unsigned long menuId, unsigned long itemId);
    void press(unsigned long buttonId);
    // Runs the first script of the Scripts menu; its output window once the script has ended, or
    // nothing when it did not end in time.
    std::optional<ShownWindow> runFirstScriptToItsEnd();
    // A window of this class opens; Esc (or its close box) ends it and the program is idle again.
    void expectWindowThatCloses(const std::string& className, bool escapeCloses = true);

    using Trigger = std::function<void()>;
    using Effect = std::function<void(const Trigger&)>;

    // Gives the command by its trigger and checks its effect: an enabled command must have one the
    // suite knows; a disabled one must be allowed to be.
    void exercise(unsigned long id, const std::string& text, bool enabled, const Trigger& trigger);
    // A window that the command opens, and the same command closes.
    Effect togglesWindow(const std::string& className);

    ProgramSession session;
    std::map<unsigned long, Effect> effects;
    std::function<bool(unsigned long)> mayBeDisabled = [](unsigned long) { return false; };
};
