#pragma once

class QWidget;

// What the program tells an X11 window manager about its top-level windows beyond what Qt says.
// Every function does nothing when the program does not show its windows on an X server (Qt's
// offscreen platform in the tests, Wayland). GUI thread only.
namespace X11WindowHints {

bool onX11();

// For a window that is about to be mapped, which the window manager reads as it maps it: no entry in
// the window list or the pager (_NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER; the window
// manager drops the states when the window is hidden).
void leaveWindowList(QWidget* window);

// Tells the window manager that the window belongs to `owner` (WM_TRANSIENT_FOR), which it then
// keeps in front of it; null: to none. For an ordinary window, which Qt does not make transient
// for anything (and untells each time it shows the window: tell it after each showing).
void setTransientFor(QWidget* window, const QWidget* owner);

} // namespace X11WindowHints
