#pragma once

#include <functional>

// The program-wide busy state of the main window, reachable from modules below the shell: a window
// enters it around its own message boxes so that the other windows are locked meanwhile. The main
// window installs the handlers; without them (tests of a single window) these do nothing.
// Entering and leaving are idempotent; call them on the GUI thread.
void enterBusyState();
void leaveBusyState();
bool isProgramBusy();

void setBusyStateHandlers(std::function<void()> enter, std::function<void()> leave,
                          std::function<bool()> query);
