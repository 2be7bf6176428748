#pragma once

#include "platform/igeometry.h"

class QRect;
class QWidget;

// Window placement as the profile keeps it (MINX, MINY, MAXX, MAXY): a top-level window's rectangle
// in pixels of the desktop with y measured UPWARD from the bottom edge of the screen. One pair of
// conversions so that every window stores and restores placement the same way. The rectangle is the
// window's own, inside the decorations that the window manager adds (their size differs between
// desktops and is unknown until the window is shown), so that restoring what was stored puts the
// window back exactly.
namespace IWindowPlacement {

// For a maximised or minimised window: the rectangle it has when restored.
IRectangle frameRectangle(const QWidget* frame);

// Moves and sizes the window so that frameRectangle() gives rect back.
void setFrameRectangle(QWidget* frame, const IRectangle& rect);

// A stored rectangle with no width or height counts as none.
constexpr bool isUsable(const IRectangle& rect) { return rect.width() > 0 && rect.height() > 0; }

// The same rectangle in Qt's desktop coordinates (y downward from the top) and back.
QRect toDesktop(const IRectangle& rect);
IRectangle fromDesktop(const QRect& rect);

// Height of the desktop in pixels: the bottom edge from which y is measured.
int desktopHeight();

} // namespace IWindowPlacement
