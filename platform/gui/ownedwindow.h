#pragma once

#include <Qt>

class QWidget;

// Top-level windows with an owner. Qt tells the window manager about a window's owner (the
// transient-for hint, which keeps the window in front of its owner and minimises it with it) only
// for windows of the dialog type, so an owned window is one; a window without an owner is a plain
// top-level window.
namespace OwnedWindow {

// The window type for a window with this owner (null: none), with the decoration hints given.
Qt::WindowFlags flags(const QWidget* owner, Qt::WindowFlags hints = {});

// Gives an open frame another owner (null: none) and keeps it where and as it is, open or not.
void setOwner(QWidget* frame, QWidget* owner);

} // namespace OwnedWindow
