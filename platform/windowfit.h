#pragma once

#include "platform/igeometry.h"

#include <cstddef>
#include <span>

// Where a top-level window may open: no larger than the work area of a screen (the screen without
// its panels), with its title bar and a usable part on it. Rectangles are in the profile's
// coordinates (y growing upward); the margins are what lies around them (the decorations of a
// window given by its inside; none for a frame rectangle, as the program keeps them), since the
// title bar is what the user needs to reach. Pure arithmetic, no display needed.
namespace WindowFit {

// What the window manager adds around a window: the title bar sits in `top`.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

// True when the framed window is no larger than `area`, its title bar is not above the area's top
// edge, and at least half its width and half its height lie on the area (so its title bar does).
bool isReachable(const IRectangle& window, const IRectangle& area, FrameMargins margins);

// The window moved, and shrunk where it is larger, so that its frame lies wholly inside `area`.
// An empty area leaves it as it is.
IRectangle fittedInto(const IRectangle& window, const IRectangle& area, FrameMargins margins);

// A stored placement: kept as it is while reachable, so that a window the user pushed partly off
// the screen stays there; otherwise fitted into the area.
IRectangle reachableOn(const IRectangle& window, const IRectangle& area, FrameMargins margins);

// Index of the area that holds most of the window; `fallback` when the window meets none of them.
std::size_t areaOf(const IRectangle& window, std::span<const IRectangle> areas, std::size_t fallback);

} // namespace WindowFit
