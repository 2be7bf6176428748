#pragma once

#include "platform/igeometry.h"
#include "tree/gtreedrawing.h"
#include "tree/layout/gtreelayout.h"

class GMankind;
class IGraphicContext;

// The chart as it stood when a print job began: a copy of its layout and of the tree's look (font,
// box contents, line style, colours). The job's page grid and scale come from this chart's size
// and every page is drawn from it, so changing the look, or the view rebuilding meanwhile, gives
// neither pages in mixed looks nor a cut tree. The persons' texts are read from the database as
// each page is drawn; the main window's busy state keeps the persons in place until the job ends.
class GTreePrintout {
public:
    GTreePrintout(GMankind& mankind, const GTreeLayout& chart, const GTreeSettingsValues& settings);

    ISize chartSize() const { return chart.chartSize(); }

    // The whole chart in black onto a printer page: `page` is in scaled chart units and its lower
    // left corner is the page's offset, so chart point p lands at p x scale - corner, and what falls
    // outside the page's size from the device's lower-left corner is cut off. Any thread.
    void printPage(IGraphicContext& context, const IRectangle& page, double xScale, double yScale) const;

private:
    GMankind& mankind;
    GTreeLayout chart;
    GTreeDrawStyle style;
};
