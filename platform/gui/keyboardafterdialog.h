#pragma once

// Once a dialog or tool window that has the keyboard closes (a modal dialog, the settings or search
// window), the keyboard is back in the window it was opened from (its transient parent), as a user
// who pressed Esc or OK expects. Most window managers give it there themselves; others give it to the
// window on top of that window's group, another window of the program's standing above it. Where the
// keyboard lands first in such a window, one that was open already, the program gives the keyboard
// to the window it was opened from, once, as a client that has the keyboard may, without raising
// anything (on X11 the input focus). A window the program shows after the close (the output window
// after the run dialog) keeps the keyboard, and so does a window the user turns to once the window
// has closed (a key or mouse button pressed in the program meanwhile, or the keyboard landing first
// in another program's window, ends the watch). GUI thread only.
namespace KeyboardAfterDialog {

// Once, with the application made: follows every modal dialog of the program.
void install();

} // namespace KeyboardAfterDialog
