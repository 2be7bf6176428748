#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// What the window manager will put around a top-level window that it has not framed yet. A window
// is placed by its frame before it is shown, and a window shown maximised gets back, when the user
// restores it, the client area it was given then: that has to be right before the window manager
// has framed anything. The desktop's standard request for the frame extents of an unmapped window
// asks the window manager itself.
// Nothing when the program does not run on X11, the window is shown already, or the window manager
// does not handle that request or does not answer within a moment. The window keeps the answer for
// its window flags (its type and decorations): ask once they are final, as the window manager frames
// a dialog or a tool window unlike an ordinary one. GUI thread only.
namespace WindowManagerFrame {

std::optional<QMargins> expectedMargins(const QWidget* window);

// What the window manager says it has put around a shown top-level window, asked now: Qt learns it
// some time after the window manager has said it. Nothing where it has not said (or not on X11).
std::optional<QMargins> toldMargins(const QWidget* window);

} // namespace WindowManagerFrame
