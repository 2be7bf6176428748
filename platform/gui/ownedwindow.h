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
// and maximise buttons. Owned, it is transient for its owner as well, and the window manager keeps it
// in front of the owner, raises it with the owner and minimises it with the owner; what else it does
// with a transient's minimise button and task bar entry is its policy. Free (floating), it is an
// independent window.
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
// (tint2 while it is active, others always for a dialog): an ordinary window, which the owner may
// cover, and which goes and comes back with the owner.
void adopt(QWidget* window, bool owned, bool ownTaskBarEntry = false);
// Owned by its parent widget, or free, from now on: an open window stays where and as it stands,
// and the keyboard stays where it was.
void setOwned(QWidget* window, bool owned);
// A window with a frame of its own kept in front of its parent widget (false for a window without
// one).
bool isOwned(const QWidget* window);

} // namespace OwnedWindow
