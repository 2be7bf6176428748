#pragma once

#include "platform/igeometry.h"

#include <QMargins>

class QRect;
class QSize;
class QWidget;

// Window placement as the profile keeps it (MINX, MINY, MAXX, MAXY): a top-level window's FRAME
// rectangle (title bar and border included) in pixels of the desktop, with y measured UPWARD from
// the bottom edge of the screen. One pair of conversions so that every window stores and restores
// placement the same way. The window manager's decorations are known for sure only once it has
// framed a window: until then the program asks the window manager what it will put around it (see
// WindowManagerFrame) or, without an answer, takes those of the last window it framed, and corrects
// the window once its own frame is known, so that the frame ends up exactly where it was put.
namespace IWindowPlacement {

// The frame's rectangle; for a maximised or minimised window the one it has when restored.
IRectangle frameRectangle(const QWidget* frame);

// Moves and sizes the window so that its frame covers rect (frameRectangle() gives rect back).
void setFrameRectangle(QWidget* frame, const IRectangle& rect);

// For a window placed by its lower-left corner: when its frame turns out lower or higher than
// placed (decorations unlike those guessed, a size it cannot change), it keeps its bottom edge, not
// its top edge.
void keepBottomEdge(QWidget* window);

// What the window manager puts around the top-level window: its own decorations once it is framed,
// else those the window manager says it will put there, else those of the last window that was
// framed (none before the first).
QMargins frameMargins(const QWidget* window);

// The size of the window's frame around a client area of this size.
ISize frameSizeAround(const QWidget* window, const QSize& client);

// A stored rectangle with no width or height counts as none.
constexpr bool isUsable(const IRectangle& rect) { return rect.width() > 0 && rect.height() > 0; }

// The same rectangle in Qt's desktop coordinates (y downward from the top) and back.
QRect toDesktop(const IRectangle& rect);
IRectangle fromDesktop(const QRect& rect);

// Height of the desktop in pixels: the bottom edge from which y is measured.
int desktopHeight();

} // namespace IWindowPlacement
