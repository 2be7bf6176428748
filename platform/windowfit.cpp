/*
 * Decides where a top-level window may stand on a screen's work area, using rectangle arithmetic
 * alone. framed grows a window by its decoration margins and unframed takes them off again, so
 * every test and fit is made on the whole frame, title bar included. reachableOn keeps a placement
 * that isReachable accepts and otherwise moves and shrinks it with fittedInto. areaOf chooses
 * among several areas by how much of the window each one holds.
 */
#include "platform/windowfit.h"

#include <algorithm>
#include <cstdint>

namespace WindowFit {

namespace {

// With y growing upward, the bottom margin lowers minY and the top margin (the title bar) raises
// maxY: window {0,0,100,50} with left 2, top 20, right 2, bottom 3 gives {-2,-3,102,70}.
IRectangle framed(const IRectangle& window, FrameMargins margins)
{
    return {window.minX - margins.left, window.minY - margins.bottom, window.maxX + margins.right,
            window.maxY + margins.top};
}

// The inverse of framed: {-2,-3,102,70} with the same margins gives back {0,0,100,50}.
IRectangle unframed(const IRectangle& frame, FrameMargins margins)
{
    // Margins wider than the frame leave a window of one pixel rather than none.
    return {frame.minX + margins.left, frame.minY + margins.bottom,
            std::max(frame.minX + margins.left + 1, frame.maxX - margins.right),
            std::max(frame.minY + margins.bottom + 1, frame.maxY - margins.top)};
}

// Width and height of the part of `a` that lies on `b`, 0 where they do not meet.
ISize overlap(const IRectangle& a, const IRectangle& b)
{
    // For example, a {0,0,10,10} on b {5,-5,20,5} gives {5,5}; for rectangles apart the negative
    // difference is clamped to 0.
    return {std::max(0, std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX)),
            std::max(0, std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY))};
}

} // namespace

bool isReachable(const IRectangle& window, const IRectangle& area, FrameMargins margins)
{
    const IRectangle frame = framed(window, margins);
    // A frame wider or taller than the area, or with its top edge above the area's, is refused
    // before any overlap is measured.
    if (frame.width() > area.width() || frame.height() > area.height() || frame.maxY > area.maxY)
        return false;
    const ISize shown = overlap(frame, area);
    // Rounded up, so that a window of one pixel must show that pixel.
    return shown.width >= (frame.width() + 1) / 2 && shown.height >= (frame.height() + 1) / 2;
}

IRectangle fittedInto(const IRectangle& window, const IRectangle& area, FrameMargins margins)
{
    if (area.isEmpty())
        return window;
    const IRectangle frame = framed(window, margins);
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    // The clamp range is never reversed because width is at most the area's width: area
    // {0,0,1000,800} and a frame at minX 950, 200 wide give left = clamp(950, 0, 800) = 800.
    const int left = std::clamp(frame.minX, area.minX, area.maxX - width);
    const int bottom = std::clamp(frame.minY, area.minY, area.maxY - height);
    // The fitted frame is rebuilt from its corner and size, then the margins are taken off to give
    // the window itself.
    return unframed(IRectangle(IPoint{left, bottom}, ISize{width, height}), margins);
}

IRectangle reachableOn(const IRectangle& window, const IRectangle& area, FrameMargins margins)
{
    if (area.isEmpty() || isReachable(window, area, margins))
        return window;
    return fittedInto(window, area, margins);
}

std::size_t areaOf(const IRectangle& window, std::span<const IRectangle> areas, std::size_t fallback)
{
    std::size_t best = fallback;
    // Starting from 0, an area that the window does not meet never wins and fallback stays; on a
    // tie, the strict > keeps the earlier index.
    std::int64_t most = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const ISize shown = overlap(window, areas[i]);
        // Multiplied in 64 bits, since the product of two int extents can overflow int.
        const std::int64_t size = std::int64_t(shown.width) * shown.height;
        if (size > most) {
            most = size;
            best = i;
        }
    }
    return best;
}

} // namespace WindowFit
