#pragma once

#include <Qt>

class QWidget;

// Top-level windows with an owner (the main window), of two kinds. The owner keeps its owned
// windows in front of it: whenever it becomes the active window it raises them, in the order in
// which they were last active.
//
// A window attached to its owner (the settings, search and output windows, the run dialog) has no
// minimise or maximise button; it goes and comes back with its owner. Qt makes it a dialog, and
// the window manager, told its owner (transient-for), minimises it with the owner.
//
// A window with a frame of its own (the person list, event and person edit windows) has minimise
// and maximise buttons and minimises alone. Owned, it goes when its owner is minimised and comes
// back with it; free, it is an independent window. To the window manager it is an ordinary
// window either way: a window manager minimises a window together with every window transient for
// it, and openbox even minimises the owner and all its windows when the user minimises one of them.
// Its owner is its parent widget, owned or free.
namespace OwnedWindow {

// The window flags of a window attached to its owner (null: none), with the decoration hints given.
Qt::WindowFlags attachedFlags(const QWidget* owner, Qt::WindowFlags hints = {});
// Before the window is first shown, its parent widget being its owner. `listed` false leaves it
// out of the desktop's window list.
void attach(QWidget* window, bool listed);

// The window flags of a window with a frame of its own, with the decoration hints given.
Qt::WindowFlags framedFlags(Qt::WindowFlags hints = {});
// At construction, with the window's parent widget as its owner: owned or free.
void adopt(QWidget* window, bool owned);
// Owned by its parent widget, or free, from now on: an open window stays where and as it stands,
// and the keyboard stays where it was.
void setOwned(QWidget* window, bool owned);
// Kept in front of its parent widget (false for a window without one).
bool isOwned(const QWidget* window);

} // namespace OwnedWindow
