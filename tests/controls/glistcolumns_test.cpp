/*
 * Checks two pure helpers of a list view. GListColumns keeps up to ten columns numbered from 1,
 * laid out edge to edge, and answers widths, starting x, total width, header hit tests, dragged
 * widths and column edges for the sideways keys. GListLayout::compute turns the control's size,
 * column width and rows into the header, row area and scroll-bar rectangles, with the visible row
 * count and scroll maxima. The cases trace the arithmetic with concrete numbers.
 */
#include "controls/glistcolumns.h"
#include "controls/glistlayout.h"

#include <gtest/gtest.h>

namespace {

GListColumns threeColumns()
{
    GListColumns columns;
    columns.add("Name", 100);
    columns.add("Born", 80);
    columns.add("Place", 120);
    return columns;
}

} // namespace

TEST(GListColumns, KeepsColumnsContiguousAndRefusesAnEleventh)
{
    GListColumns columns;
    for (int i = 1; i <= GListColumns::maximumCount; ++i)
        EXPECT_TRUE(columns.add("c" + std::to_string(i), 10 * i));
    EXPECT_FALSE(columns.add("eleventh", 5));
    EXPECT_EQ(columns.count(), 10);
    EXPECT_EQ(columns.totalWidth(), 550);
    EXPECT_EQ(columns.x(4), 10 + 20 + 30);
    // Index 0 and anything past the count give an empty title and width 0.
    for (int outside : {0, 11, -1}) {
        EXPECT_EQ(columns.title(outside), "");
        EXPECT_EQ(columns.width(outside), 0);
    }
}

TEST(GListColumns, SumsWidthsBeyondSixteenBits)
{
    GListColumns columns;
    columns.add("a", 30000);
    columns.add("b", 30000);
    // 40000 + 30000 = 70000, more than sixteen bits hold, and x(2) starts at 40000.
    columns.setWidth(1, 40000);
    EXPECT_EQ(columns.totalWidth(), 70000);
    EXPECT_EQ(columns.x(2), 40000);
}

TEST(GListColumns, FindsBordersAndTitlesUnderThePointer)
{
    const GListColumns columns = threeColumns();
    using Spot = GListColumns::HeaderSpot;
    struct Case {
        int x;
        int offset;
        bool pressed;
        GListColumns::HeaderHit hit;
    };
    // Column 1 ends at header x 100 when not scrolled (right edge = x + width - offset + 1).
    const Case cases[] = {
        {10, 1, false, {Spot::title, 1}},
        {97, 1, false, {Spot::title, 1}},
        {98, 1, false, {Spot::border, 1}},
        {102, 1, false, {Spot::border, 1}},
        {103, 1, false, {Spot::title, 2}},
        {101, 1, true, {Spot::title, 2}},     // a pressed title never finds borders
        {99, 1, true, {Spot::title, 1}},
        {299, 1, false, {Spot::border, 3}},
        {310, 1, false, {}},
        {2, 100, false, {Spot::border, 1}},   // scrolled: column 1 ends at header x 1
        {30, 100, false, {Spot::title, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " offset " << c.offset);
        EXPECT_EQ(columns.hitTest(c.x, c.offset, c.pressed), c.hit);
    }
}

TEST(GListColumns, DraggedBorderStopsAtTheMinimumAndMovesLaterColumns)
{
    GListColumns columns = threeColumns();
    // The arguments read as column 2 starting at x 100: 150 gives 50, a point left of the start
    // gives smallestWidth, and the fourth argument raises the result, 10 becoming 30.
    EXPECT_EQ(columns.draggedWidth(2, 150, 1, 0), 150 - 100);
    EXPECT_EQ(columns.draggedWidth(2, 90, 1, 0), GListColumns::smallestWidth);
    EXPECT_EQ(columns.draggedWidth(2, 110, 1, 30), 30);
    EXPECT_EQ(columns.draggedWidth(2, 110, 1, 2), 10);

    columns.setWidth(2, 30);
    // Column 3 moves to 100 + 30 = 130, and the total drops from 300 to 250.
    EXPECT_EQ(columns.x(3), 130);
    EXPECT_EQ(columns.totalWidth(), 250);
}

TEST(GListColumns, ColumnEdgesForTheSidewaysKeys)
{
    const GListColumns columns = threeColumns();   // edges at 0, 100, 180, 300
    // Right goes to the next edge plus one: 1 to 101, 101 to 181.
    EXPECT_EQ(columns.columnEdgeRight(1), 101);
    EXPECT_EQ(columns.columnEdgeRight(101), 181);
    EXPECT_EQ(columns.columnEdgeLeft(150), 101);   // to the start of the column under the edge
    EXPECT_EQ(columns.columnEdgeLeft(101), 1);     // already there: the column before
    EXPECT_EQ(columns.columnEdgeLeft(1), 1);
    EXPECT_EQ(columns.columnEdgeLeft(400), 400);   // right of every column: stays
}

TEST(GListLayout, PlacesTheBarsAndCountsTheRows)
{
    GListLayout::Input input;
    input.width = 202;
    input.height = 152;
    input.headerHeight = 20;
    input.verticalBarWidth = 15;
    input.horizontalBarHeight = 15;
    input.totalWidth = 150;
    input.rowCount = 100;
    input.rowHeight = 13;

    auto layout = GListLayout::compute(input);
    // A frame of 1 pixel on each side leaves 200 of the 202 pixels for the header.
    EXPECT_EQ(layout.header, QRect(1, 1, 200, 20));
    EXPECT_FALSE(layout.horizontalBarNeeded);
    // 200 - 15 for the vertical bar gives 185 wide; 152 - 2 - 20 gives 130 high, which holds 130 /
    // 13 = 10 rows, so the vertical maximum is 100 - 10 + 1 = 91.
    EXPECT_EQ(layout.rowArea, QRect(1, 21, 185, 130));
    EXPECT_EQ(layout.verticalBar, QRect(186, 21, 15, 130));
    EXPECT_EQ(layout.visibleRows, 10);
    EXPECT_EQ(layout.verticalMaximum, 91);
    EXPECT_TRUE(layout.verticalEnabled);

    input.totalWidth = 400;
    layout = GListLayout::compute(input);
    EXPECT_TRUE(layout.horizontalBarNeeded);
    EXPECT_EQ(layout.horizontalBar, QRect(1, 136, 185, 15));
    // A 400-wide total does not fit in 185, so the horizontal bar takes 15 off the height: 115 /
    // 13 gives 8 whole rows, and the horizontal maximum is 216.
    EXPECT_EQ(layout.rowArea.height(), 115);
    EXPECT_EQ(layout.horizontalMaximum, 400 - 185 + 1);
    EXPECT_EQ(layout.visibleRows, 8);

    input.disabled = true;
    EXPECT_FALSE(GListLayout::compute(input).verticalEnabled);
    // Disabling turns only the vertical bar off; the horizontal bar is still needed.
    EXPECT_TRUE(GListLayout::compute(input).horizontalBarNeeded);
}

TEST(GListLayout, WithoutRowsNeedsNoBarsAndAllRowsFittingGoesBackToTheTop)
{
    GListLayout::Input input;
    input.width = 100;
    input.height = 100;
    input.headerHeight = 18;
    input.verticalBarWidth = 15;
    input.horizontalBarHeight = 15;
    input.totalWidth = 1000;
    input.rowHeight = 10;

    auto layout = GListLayout::compute(input);
    // With no rows, no horizontal bar is needed even for a total width of 1000, and the vertical
    // bar is off with maximum 1.
    EXPECT_FALSE(layout.horizontalBarNeeded);
    EXPECT_EQ(layout.visibleRows, 0);
    EXPECT_EQ(layout.verticalMaximum, 1);
    EXPECT_FALSE(layout.verticalEnabled);

    input.rowCount = 3;
    input.totalWidth = 50;
    layout = GListLayout::compute(input);
    EXPECT_EQ(layout.visibleRows, 3);
    // All 3 rows fit, so the maximum falls back to 1, the top.
    EXPECT_EQ(layout.verticalMaximum, 1);

    input.rowHeight = 0;                           // a hook answering 0 must not divide by zero
    input.rowCount = 500;
    layout = GListLayout::compute(input);
    // A row height of 0 counts as one pixel per row, so the visible rows equal the row area's
    // height.
    EXPECT_EQ(layout.visibleRows, layout.rowArea.height());
}
