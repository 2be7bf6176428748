#pragma once

#include <functional>
#include <vector>

class QObject;
class QWidget;

// What the program tells an X11 window manager about its top-level windows beyond what Qt says.
// Every function does nothing when the program does not show its windows on an X server (Qt's
// offscreen platform in the tests, Wayland). GUI thread only.
namespace X11WindowHints {

bool onX11();

// Whether the window manager is openbox, which draws the minimise and maximise buttons on every
// window but tool bars and torn-off menus, whatever the window asks for through the Motif hints.
bool windowManagerIsOpenbox();

// For a window that is about to be mapped, which the window manager reads as it maps it:
// a tool bar (_NET_WM_WINDOW_TYPE_TOOLBAR)...
void declareToolBar(QWidget* window);
// ...and no entry in the window list or the pager (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER; the window manager drops the states when the window is hidden).
void leaveWindowList(QWidget* window);

// Asks the window manager to put the window in front of the others, without activating it; false
// when the program is not on an X server.
bool raise(QWidget* window);

// The windows the window manager manages, bottom first (_NET_CLIENT_LIST_STACKING): the ids that
// QWidget::winId gives for top-level windows.
std::vector<unsigned long> stackingOrder();
// Calls `restacked` whenever the window manager has changed that order, until `context` goes.
void watchStacking(QObject* context, std::function<void()> restacked);

} // namespace X11WindowHints
