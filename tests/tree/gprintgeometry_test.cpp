/*
 * Tests GPrintGeometry's page arithmetic against a 2400 x 3300 pel device at 11811 pels per metre:
 * page and paper size, resolution, the pages a scaled chart needs, filling scales and the order of
 * page corners. Each helper is called statically with plain values, so the tests need no setup,
 * and zero extents must give zero.
 */
#include "tree/gprintgeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr GDeviceCaps portrait300{2400, 3300, 11811, 11811};

TEST(PrintGeometry, MeasuresAPortraitPageAt300And600Dpi)
{
    // The page in pels is one less than the device extent on each axis: 2400 gives 2399.
    EXPECT_EQ(GPrintGeometry::pageSize(portrait300), (ISize{2399, 3299}));
    // 3300 pels at 11811 per metre are 27940 hundredths of a millimetre: 2794 tenths, less one.
    EXPECT_EQ(GPrintGeometry::paperSize(portrait300).height, 2793);
    EXPECT_EQ(GPrintGeometry::resolution(portrait300), (ISize{300, 300}));
    // Doubling both the pels and the pels per metre doubles the resolution to 600.
    EXPECT_EQ(GPrintGeometry::resolution(GDeviceCaps{4800, 6600, 23622, 23622}), (ISize{600, 600}));
}

TEST(PrintGeometry, PagesNeededRoundUpPerAxis)
{
    const ISize page{2399, 3299};
    struct Case {
        ISize chart;
        double scale;
        ISize pages;
    };
    // At scale 3 a 3000 x 2000 chart spans 9000 / 2399 = 3.75, so 4 columns, and 6000 / 3299 =
    // 1.8, so 2 rows; 2400 is one pel past a 2399 page and needs a second.
    for (const Case& c : std::vector<Case>{{{3000, 2000}, 1.0, {2, 1}},
                                           {{2399, 3299}, 1.0, {1, 1}},
                                           {{2400, 3300}, 1.0, {2, 2}},
                                           {{3000, 2000}, 3.0, {4, 2}},
                                           {{0, 2000}, 1.0, {0, 1}}}) {
        SCOPED_TRACE(c.chart.width);
        EXPECT_EQ(GPrintGeometry::pagesNeeded(c.chart, c.scale, c.scale, page), c.pages);
    }
}

TEST(PrintGeometry, FillingScalesStretchTheChartOverTheSetPages)
{
    // Three pages of 2399 over a 3000 wide chart give 7197 / 3000, about 2.4.
    EXPECT_DOUBLE_EQ(GPrintGeometry::fillingScale(3, 2399, 3000), 3.0 * 2399 / 3000);
    EXPECT_DOUBLE_EQ(GPrintGeometry::fillingScale(2, 3299, 2000), 2.0 * 3299 / 2000);
}

// A device without an extent or resolution, or an empty chart, gives 0 instead of dividing by zero.
TEST(PrintGeometry, ZeroExtentsGiveZeroInsteadOfDividingByZero)
{
    const GDeviceCaps noResolution{2400, 3300, 0, 0};
    EXPECT_EQ(GPrintGeometry::paperSize(noResolution), (ISize{0, 0}));
    EXPECT_EQ(GPrintGeometry::resolution(noResolution), (ISize{0, 0}));
    EXPECT_EQ(GPrintGeometry::pageSize(GDeviceCaps{}), (ISize{0, 0}));
    EXPECT_EQ(GPrintGeometry::pagesNeeded({3000, 2000}, 1.0, 1.0, {0, 0}), (ISize{0, 0}));
    EXPECT_EQ(GPrintGeometry::fillingScale(3, 2399, 0), 0.0);
}

TEST(PrintGeometry, HugeChartsAtTinyPagesStopAtTheLargestPageCount)
{
    // At scale 4 the width is 8e9 one-pel pages, beyond an int, so the count is capped.
    EXPECT_EQ(GPrintGeometry::pagesNeeded({2000000000, 10}, 4.0, 4.0, {1, 1}).width,
              GPrintGeometry::maximumPageCount);
}

TEST(PrintGeometry, PagesRunDownEachColumnFromTheRightEdgeToTheLeft)
{
    const ISize page{100, 200};
    // The right column comes first, top to bottom, and each corner steps by one page size.
    EXPECT_EQ(GPrintGeometry::pageCorners(page, {2, 3}),
              (std::vector<IPoint>{{100, 400}, {100, 200}, {100, 0}, {0, 400}, {0, 200}, {0, 0}}));
    EXPECT_EQ(GPrintGeometry::pageCorners(page, {1, 1}), (std::vector<IPoint>{{0, 0}}));
    EXPECT_TRUE(GPrintGeometry::pageCorners(page, {0, 3}).empty());
}

} // namespace
