/*
 * Keeps the columns in a fixed array in which each column's x is the sum of the widths before it,
 * so total is the right edge of the last column. add and setWidth both keep that true. The hit
 * test and the scroll targets convert between content x and header x through the horizontal
 * offset, whose value 1 means the list is not scrolled.
 */
#include "controls/glistcolumns.h"

#include <algorithm>

bool GListColumns::add(const std::string& title, int width)
{
    if (columnCount == maximumCount)
        return false;
    columns[columnCount] = Column{total, width, title};
    ++columnCount;
    total += width;
    return true;
}

std::string GListColumns::title(int n) const
{
    return valid(n) ? columns[n - 1].title : std::string();
}

int GListColumns::x(int n) const
{
    return valid(n) ? columns[n - 1].x : 0;
}

int GListColumns::width(int n) const
{
    return valid(n) ? columns[n - 1].width : 0;
}

GListColumns::HeaderHit GListColumns::hitTest(int x, int horizontalOffset, bool titlePressed) const
{
    for (int j = 1; j <= columnCount; ++j) {
        const Column& column = columns[j - 1];
        // The header x of the column's right edge: for example x 0, width 100 and offset 1 give
        // 100, and the border zone is then x 98 to 102.
        const int rightEdge = column.x + column.width - horizontalOffset + 1;
        if (!titlePressed && rightEdge - borderReach < x && x < rightEdge + borderReach)
            return {HeaderSpot::border, j};
        // Left of the edge and outside the border zone means the title. The border is tested
        // first, so the zone's left half belongs to the border.
        if (x < rightEdge)
            return {HeaderSpot::title, j};
    }
    return {};
}

int GListColumns::draggedWidth(int k, int pointerX, int horizontalOffset, int minimumWidth) const
{
    const int left = x(k) - horizontalOffset + 1;
    // For example a column at x 50 with offset 1 has its left edge at header x 50, so a pointer at
    // 120 gives width 70, or the minimum if that is larger.
    return std::max({pointerX - left, smallestWidth, minimumWidth});
}

void GListColumns::setWidth(int k, int width)
{
    if (!valid(k))
        return;
    const int change = width - columns[k - 1].width;
    columns[k - 1].width = width;
    for (int later = k; later < columnCount; ++later)
        columns[later].x += change;
    total += change;
}

int GListColumns::currentColumn(int horizontalOffset) const
{
    for (int j = 1; j <= columnCount; ++j)
        if (columns[j - 1].x + columns[j - 1].width > horizontalOffset)
            return j;
    return 0;
}

int GListColumns::columnEdgeLeft(int horizontalOffset) const
{
    const int k = currentColumn(horizontalOffset);
    if (k == 0)
        return horizontalOffset;
    int target = columns[k - 1].x;
    // The offset already sits on this column's edge, so the target is one more column to the left;
    // without this, repeated presses would stay put.
    if (horizontalOffset == target + 1 && k > 1)
        target = columns[k - 2].x;
    return target + 1;
}

int GListColumns::columnEdgeRight(int horizontalOffset) const
{
    const int k = currentColumn(horizontalOffset);
    if (k == 0)
        return horizontalOffset;
    return columns[k - 1].x + columns[k - 1].width + 1;
}
