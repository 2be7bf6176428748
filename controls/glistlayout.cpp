/*
 * Turns the control's size, bar extents, column total and row count into the rectangles of the
 * header, row area and both scroll bars, plus the bar ranges, in one pass over an Input. The
 * vertical bar takes the right edge below the header, and the horizontal bar sits under the rows
 * only.
 */
#include "controls/glistlayout.h"

#include <algorithm>

GListLayout GListLayout::compute(const Input& input)
{
    GListLayout layout;
    const int innerWidth = std::max(0, input.width - 2);
    const int innerHeight = std::max(0, input.height - 2);
    const int bar = input.verticalBarWidth;
    const int rowWidth = std::max(0, innerWidth - bar);
    const int rowHeight = std::max(1, input.rowHeight);
    const int headerHeight = std::min(input.headerHeight, innerHeight);

    layout.header = QRect(1, 1, innerWidth, headerHeight);

    // Without rows there is nothing to scroll sideways, however wide the columns are.
    layout.horizontalBarNeeded = input.totalWidth > rowWidth && input.rowCount != 0;
    int barHeight = 0;
    if (layout.horizontalBarNeeded) {
        barHeight = std::min(input.horizontalBarHeight, innerHeight - headerHeight);
        layout.horizontalPage = rowWidth;
        // For example, columns 300 wide in a row area 182 wide give a highest offset of 119.
        layout.horizontalMaximum = std::max(1, input.totalWidth - rowWidth + 1);
        layout.horizontalBar = QRect(1, 1 + innerHeight - barHeight, rowWidth, barHeight);
    }

    const int areaHeight = std::max(0, innerHeight - headerHeight - barHeight);
    layout.rowArea = QRect(1, 1 + headerHeight, rowWidth, areaHeight);
    layout.verticalBar = QRect(std::max(1, innerWidth + 1 - bar), 1 + headerHeight,
                               std::min(bar, innerWidth), innerHeight - headerHeight);

    const int fitting = areaHeight / rowHeight;
    if (fitting >= input.rowCount) {
        layout.visibleRows = std::max(0, input.rowCount);
        layout.verticalMaximum = 1;
        layout.verticalEnabled = false;
    } else {
        layout.visibleRows = fitting;
        // With 50 rows and 7 fitting, the highest top row is 44, which shows rows 44 to 50. When
        // not even one row fits, any row can be the top one.
        layout.verticalMaximum = input.rowCount - std::max(1, fitting) + 1;
        layout.verticalEnabled = !input.disabled;
    }
    return layout;
}
