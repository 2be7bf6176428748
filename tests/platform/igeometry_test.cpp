/*
 * Checks IRectangle built from a point and size or from two corners in either order, its
 * edge-inclusive contains(), that touching boxes do not intersect, and its expand, union and move
 * arithmetic.
 */
#include "platform/igeometry.h"

#include <gtest/gtest.h>

TEST(Rectangle, CornersSizesAndTests)
{
    const IRectangle box(IPoint{10, 20}, ISize{30, 40});
    EXPECT_EQ(box, IRectangle(10, 20, 40, 60));
    EXPECT_EQ(box.size(), (ISize{30, 40}));
    // (10+40)/2 and (20+60)/2.
    EXPECT_EQ(box.center(), (IPoint{25, 40}));
    EXPECT_EQ(IRectangle(IPoint{40, 60}, IPoint{10, 20}), box);
    EXPECT_TRUE(box.contains({10, 60}));               // edges are inside
    EXPECT_FALSE(box.contains({9, 30}));
    EXPECT_FALSE(box.intersects(IRectangle(40, 20, 50, 30)));   // touching only
    EXPECT_TRUE(box.intersects(IRectangle(39, 59, 50, 70)));
    EXPECT_EQ(box.expandedBy(2, 3), IRectangle(8, 17, 42, 63));
    EXPECT_EQ(box.unitedWith(IRectangle(0, 0, 1, 1)), IRectangle(0, 0, 40, 60));
    EXPECT_EQ(box.movedBy({-10, -20}).bottomLeft(), (IPoint{0, 0}));
    EXPECT_TRUE(IRectangle().isEmpty());
}
