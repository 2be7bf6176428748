#pragma once

#include "platform/gui/ifont.h"
#include "tree/layout/gtreefont.h"

// The sizes that the tree font gives the chart: the box size that the layout takes, and the text
// metrics that box drawing places its lines with. Measured at the screen's resolution, so a printed
// page shows the same chart as the screen.
struct GTreeMetrics {
    int boxWidth = 0;        // 2 drawn dates + 16, raised to even
    int boxHeight = 0;       // 3 text lines + 4, raised to even
    int charHeight = 0;      // the font's maximum character height
    int descender = 0;       // the font's maximum descender
    int dateWidth = 0;       // the width of a drawn date

    static IFont fontOf(const GTreeFont& font);
    static GTreeMetrics of(const IFont& font);

    friend bool operator==(const GTreeMetrics&, const GTreeMetrics&) = default;
};
