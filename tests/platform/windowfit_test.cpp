/*
 * Checks the three placement rules of WindowFit against fixed screens. reachableOn keeps a stored
 * rectangle when enough of it can still be reached, and otherwise moves it, and shrinks it if
 * needed, onto the work area. Every result must pass isReachable and stay put when fitted a second
 * time. fittedInto puts a default placement wholly inside the area, inside any frame margins.
 * areaOf picks the screen that holds most of a window, or the fallback index when none holds any
 * of it.
 */
#include "platform/windowfit.h"

#include <gtest/gtest.h>

#include <vector>

// Found by the test framework through the rectangle's own namespace.
void PrintTo(const IRectangle& r, std::ostream* out)
{
    *out << "(" << r.minX << ", " << r.minY << ", " << r.maxX << ", " << r.maxY << ")";
}

// A 1280 by 1024 screen with a panel of 30 pixels along its bottom edge (y grows upward).
TEST(WindowFit, AStoredRectangleIsKeptWhileReachableAndElseMovedAndShrunkOntoTheScreen)
{
    // The work area runs from y 30, the top of the panel, up to 1024.
    const IRectangle area(0, 30, 1280, 1024);
    const WindowFit::FrameMargins none;
    // Only the second value, 24, differs from the rest, so it is the title bar above the window;
    // the case "the frame's title bar above the top" moves 500..1024 down by 24, to 476..1000.
    const WindowFit::FrameMargins decorated{4, 24, 4, 4};
    // The "opened" rectangle of each case is the expected result; for example, the one-pixel
    // column 1279..1919 keeps its width of 640 and is pushed left to end at 1280, and is raised
    // from y 0 to the panel top at 30.
    struct Case {
        const char* what;
        IRectangle stored;
        WindowFit::FrameMargins margins;
        IRectangle opened;
    };
    const Case cases[] = {
        {"on the screen", {100, 100, 740, 500}, none, {100, 100, 740, 500}},
        {"partly past the right edge, most of it shown", {900, 100, 1540, 500}, none, {900, 100, 1540, 500}},
        {"the whole coordinate range", {-32768, -32768, 32767, 32767}, none, area},
        {"one pixel column on the screen", {1279, 0, 1919, 401}, none, {640, 30, 1280, 431}},
        {"only a corner on the screen", {-600, 800, 40, 1200}, none, {0, 624, 640, 1024}},
        {"title bar above the top edge", {100, 900, 740, 1100}, none, {100, 824, 740, 1024}},
        {"below the panel", {100, -300, 740, 100}, none, {100, 30, 740, 430}},
        {"far off every edge", {20000, 20000, 20100, 20050}, none, {1180, 974, 1280, 1024}},
        {"the frame's title bar above the top", {100, 500, 740, 1024}, decorated, {100, 476, 740, 1000}},
        {"the frame larger than the screen", {-5, 0, 1290, 1100}, decorated, {4, 34, 1276, 1000}},
        {"decorated and on the screen", {100, 100, 740, 500}, decorated, {100, 100, 740, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frame larger than the screen: the result is the area less the margins, x 0+4 to 1280-4
        // and y 30+4 to 1024-24.
        const IRectangle opened = WindowFit::reachableOn(c.stored, area, c.margins);
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(WindowFit::isReachable(opened, area, c.margins));
        // Fitting must be idempotent, or the window would drift on each start.
        EXPECT_EQ(WindowFit::reachableOn(opened, area, c.margins), opened) << "the next start opens it there again";
    }
    const IRectangle stored(-50, -50, 50, 50);
    // An empty IRectangle stands for no screen, and the stored rectangle comes back unchanged.
    EXPECT_EQ(WindowFit::reachableOn(stored, IRectangle(), none), stored) << "no screen: left alone";
}

TEST(WindowFit, ADefaultPlacementIsPutWhollyOnTheScreen)
{
    const IRectangle area(0, 0, 800, 600);
    // 700..900 runs 100 past the right edge of 800, so it shifts left by 100 and keeps its size.
    EXPECT_EQ(WindowFit::fittedInto({700, 100, 900, 300}, area, {}), IRectangle(600, 100, 800, 300));
    EXPECT_EQ(WindowFit::fittedInto({10, 10, 110, 110}, area, {}), IRectangle(10, 10, 110, 110));
    EXPECT_EQ(WindowFit::fittedInto({10, 10, 110, 110}, area, {20, 20, 20, 20}), IRectangle(20, 20, 120, 120));
    // 40 minus 20 on each side leaves no room, so the result is a 1 by 1 rectangle at the inner
    // corner (20, 20).
    EXPECT_EQ(WindowFit::fittedInto({0, 0, 30, 30}, IRectangle(0, 0, 40, 40), {20, 20, 20, 20}),
              IRectangle(20, 20, 21, 21))
        << "decorations wider than the screen leave one pixel, never a negative size";
}

TEST(WindowFit, TheScreenAWindowFallsOnIsTheOneHoldingMostOfIt)
{
    const std::vector<IRectangle> screens{{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}};
    EXPECT_EQ(WindowFit::areaOf({100, 100, 500, 500}, screens, 0), 0u);
    // 80 pixels of the width lie on the first screen and 520 on the second, so index 1 wins.
    EXPECT_EQ(WindowFit::areaOf({1200, 100, 1800, 500}, screens, 0), 1u) << "mostly on the second";
    // 1200..1300 has 80 pixels on the first screen and 20 on the second, so index 0 wins over the
    // fallback of 1.
    EXPECT_EQ(WindowFit::areaOf({1200, 100, 1300, 500}, screens, 1), 0u) << "mostly on the first";
    EXPECT_EQ(WindowFit::areaOf({5000, 100, 5100, 500}, screens, 1), 1u) << "on none: the fallback";
    // With no screens at all, the fallback 0 is returned.
    EXPECT_EQ(WindowFit::areaOf({5000, 100, 5100, 500}, {}, 0), 0u);
}
