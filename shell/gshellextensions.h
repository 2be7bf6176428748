#pragma once

#include <functional>
#include <string>

class QWidget;

// A top-level window of another module that the main window opens and closes by command, locks
// while the program is busy, records at exit and re-opens at the next start. The module fills
// these in when it is linked into the program; an empty hook does nothing.
struct GToolWindowHooks {
    std::function<bool()> isOpen;
    // Builds and shows the window, owned by the main window.
    std::function<void(QWidget* owner)> open;
    // A close request (a locked window may refuse it).
    std::function<void()> close;
    std::function<void()> setBusy;
    std::function<void()> clearBusy;
    // Shows the window on top with the focus.
    std::function<void()> bringToFront;
};

// What the main window reaches in the modules built on it: the person, event, settings and search
// windows and running scripts. Until a module registers, the main window disables its menu items
// and tool buttons.
struct GShellExtensions {
    GToolWindowHooks personEditWindow;
    GToolWindowHooks personListWindow;
    GToolWindowHooks eventWindow;
    GToolWindowHooks optionsWindow;
    // Turns the open settings window to page 1 to 4.
    std::function<void(int page)> turnOptionsPage;
    std::function<void(QWidget* owner)> openSearchWindow;

    // Runs entry `index` of the Scripts menu, or lets the user choose (0); true when a script was
    // started (the program then stays busy until the main window's scriptEnded).
    std::function<bool(QWidget* owner, int index)> runScript;
};

GShellExtensions& shellExtensions();
