#pragma once

#include <QRect>

// Where a list control puts its header, row area and scroll bars for a given size and content, and
// the ranges of its two scroll bars. Rectangles are in the control's own (Qt, y-down) coordinates; a
// one-pixel frame stays free on every side. Pure arithmetic, shared by the control and its tests.
struct GListLayout {
    struct Input {
        int width = 0;                // the control's size
        int height = 0;
        int headerHeight = 0;
        int verticalBarWidth = 0;     // the style's scroll bar extent
        int horizontalBarHeight = 0;
        int totalWidth = 0;           // sum of the column widths
        int rowCount = 0;
        int rowHeight = 1;            // below 1 counts as 1
        bool disabled = false;
    };

    QRect header;
    QRect rowArea;
    QRect horizontalBar;              // empty while the bar is not needed
    QRect verticalBar;

    bool horizontalBarNeeded = false;
    int horizontalMaximum = 1;        // highest horizontal offset (the bar's highest box position)
    int horizontalPage = 0;           // pixels of content visible at once

    int visibleRows = 0;              // rows painted: whole rows that fit, at most the row count
    int verticalMaximum = 1;          // highest top row
    bool verticalEnabled = false;

    static GListLayout compute(const Input& input);
};
