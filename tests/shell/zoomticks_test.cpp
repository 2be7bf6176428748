/*
 * Checks that each tick's zoom maps back to that tick, that factors between ticks take the tick
 * above, and that 0.0 and 0.05 give tick 0 while 3.0 and NaN give 9.
 */
#include "shell/zoomticks.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ZoomTicks, EveryTickMapsBackToItself)
{
    for (int tick = 0; tick < zoomTickCount; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(tickForZoom(zoomForTick(tick)), tick);
    }
}

TEST(ZoomTicks, OtherFactorsTakeTheTickAbove)
{
    EXPECT_EQ(tickForZoom(1.0), 9);
    EXPECT_EQ(tickForZoom(0.1), 0);
    EXPECT_EQ(tickForZoom(0.25), 2);
    EXPECT_EQ(tickForZoom(0.05), 0);
    EXPECT_EQ(tickForZoom(0.0), 0);
    EXPECT_EQ(tickForZoom(3.0), 9);
    EXPECT_EQ(tickForZoom(std::numeric_limits<double>::quiet_NaN()), 9);
}
