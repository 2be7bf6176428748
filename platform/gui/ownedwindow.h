#pragma once

#include <Qt>

class QWidget;

// Top-level windows with an owner (the main window), of two kinds, each kept in front of its owner.
//
// A window attached to its owner (the settings and search windows, the run dialog) has no
// minimise or maximise button; it goes and comes back with its owner. It is a tool window or a
// dialog, and the window manager, told its owner (transient-for), keeps it in front of the owner and
// minimises it with the owner.
//
// A window with a frame of its own (the person list, event and person edit windows) has minimise
// and maximise buttons and minimises alone. Owned, it goes when its owner is minimised and comes
// back with it; free, it is an independent window. A window manager minimises a window together
// with every window transient for it (openbox even minimises the owner and all its windows when the
// user minimises one of them), so where the window manager takes the standard restack request the
// program keeps such a window in front of its owner itself: whenever the owner rises above it, it
// goes back directly above the owner, never above another program's window; a window the user sent
// behind the owner stays there until the owner rises again. Elsewhere (another window manager, or
// another platform than X11) and while a modal dialog is open over the owner, it is transient for
// the owner, and the window manager keeps it between the owner and the dialog.
// Its owner is its parent widget, owned or free.
namespace OwnedWindow {

// What a window attached to its owner is to the desktop.
enum class AttachedKind {
    toolWindow,   // a palette beside the owner's work (_NET_WM_WINDOW_TYPE_UTILITY)
    dialog,       // a dialog of the owner's (_NET_WM_WINDOW_TYPE_DIALOG)
};

// The window flags of a window attached to its owner (null: none, an ordinary window), with the
// decoration hints given.
Qt::WindowFlags attachedFlags(const QWidget* owner, AttachedKind kind, Qt::WindowFlags hints = {});
// Before the window is first shown, its parent widget being its owner. `listed` false leaves it
// out of the desktop's window list.
void attach(QWidget* window, bool listed);

// The window flags of a window with a frame of its own, with the decoration hints given.
Qt::WindowFlags framedFlags(Qt::WindowFlags hints = {});
// At construction, with the window's parent widget as its owner: owned or free. With
// `ownTaskBarEntry` (the output window) it is transient for its owner only while a modal dialog is
// open over the owner, as task bars show a window transient for another under that window's entry
// (tint2 while it is active, others always for a dialog): where the program does not place it
// itself, it is an ordinary window, which the owner may cover.
void adopt(QWidget* window, bool owned, bool ownTaskBarEntry = false);
// Owned by its parent widget, or free, from now on: an open window stays where and as it stands,
// and the keyboard stays where it was.
void setOwned(QWidget* window, bool owned);
// Kept in front of its parent widget (false for a window without one).
bool isOwned(const QWidget* window);

} // namespace OwnedWindow
