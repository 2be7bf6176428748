#pragma once

#include "platform/igeometry.h"

#include <QRect>

class QWidget;

// Where windows may go on the desktop: every window and dialog the program places itself opens no
// larger than a screen's work area and with its title bar and a usable part on it (WindowFit), so
// that no title bar or page tab is out of reach. Rectangles are Qt's (y downward). GUI thread only.
namespace ScreenPlacement {

// The work area (without panels) of the screen that shows `window`, or of the primary screen when
// there is no window; empty when there is no screen at all.
QRect availableArea(const QWidget* window);
// `rect` moved, and made smaller where it is larger, so that it lies wholly inside `area`; an empty
// area leaves it as it is.
QRect fittedInto(const QRect& rect, const QRect& area);
// Moves and sizes a top-level window's frame to its saved rectangle (the profile's, see
// IWindowPlacement) when that has a width and a height, else to `fallback`; either at the size the
// window will really have (not below its minimum size). A saved rectangle stays as it is while it
// is reachable on the screen that holds most of it (or, when it meets none, on the screen that shows
// `screenOf`, else the primary one); otherwise it is moved and shrunk onto that screen. The fallback
// is put wholly on the screen of `screenOf`. Nothing usable: the window keeps its size and place.
void place(QWidget* frame, const IRectangle& saved, const IRectangle& fallback, const QWidget* screenOf);
// Moves a dialog (not yet shown, or shown) so that its centre is over the centre of its owner's
// window, kept wholly on the owner's screen. No owner: it stays where it is.
void centreOver(QWidget& dialog, const QWidget* owner);
// Moves a dialog so that its centre is at `position` (desktop coordinates), kept wholly on the
// screen there.
void centreAt(QWidget& dialog, const QPoint& position);

} // namespace ScreenPlacement
