#pragma once

#include "platform/igeometry.h"
#include "tree/gtreedrawing.h"
#include "tree/gtreeprintout.h"
#include "tree/layout/gtreelayout.h"

#include <functional>
#include <mutex>
#include <vector>

class GMankind;
class GPerson;
class IGraphicContext;

// The tree view's chart without its window: the layout of the database's root person with the
// tree settings of the moment, the zoom and the chart origin, and the lock that keeps painting,
// printing and hit testing from ever seeing a half-built layout. The window sizes and scrolls its
// canvas from what this answers and hands its paint events here; a print job prints a copy.
//
// Canvas coordinates are the view's canvas pixels with y growing upward from its bottom edge; a
// chart point p stands at p x zoom + origin. Any thread may call. The database lock is always
// taken before the tree lock, so a rebuild from a script import (which holds the database lock)
// and a paint never wait on each other; so never call rebuild, paint or centringPoint while
// holding lock().
class GTreeChart {
public:
    explicit GTreeChart(GMankind& mankind);
    GTreeChart(const GTreeChart&) = delete;
    GTreeChart& operator=(const GTreeChart&) = delete;

    // Lays the chart out afresh around the root, boxes sized from the tree font, and stores the
    // root's generation counts in the tree settings for the status line. False, with no chart and
    // size (0, 0), when the database has no persons or no root.
    bool rebuild();

    // Paints `area` (canvas pixels, both corners included): the background (white, or dark grey
    // with the sheet look), then the part of the chart that meets it.
    void paint(IGraphicContext& context, const IRectangle& area);
    // Paints several areas the same way, each on the context that `begin` gives for it and handed to
    // `end` when done, with one walk over the chart for them all. What is drawn for an area depends
    // on the area alone; the context may clip it at other edges.
    void paintTiles(const std::vector<IRectangle>& tiles, const std::function<IGraphicContext&(const IRectangle&)>& begin,
                    const std::function<void(const IRectangle&)>& end);
    // The chart as it stands, with the tree's look of the moment, for a print job.
    GTreePrintout printout();

    // The person whose box lies under a canvas point, or null. Takes the lock, so it is safe while
    // another thread rebuilds.
    GPerson* hitTest(IPoint canvasPoint);
    ISize getTreeSize();

    // Zoom within the slider's range [0.1, 1]; anything else, NaN included, is taken as 1.
    void setZoom(double zoom);
    double getZoom();
    // Canvas position of chart point (0, 0): half the view port's size.
    void setChartOrigin(IPoint origin);
    IPoint getChartOrigin();

    // The canvas size for a view port: the view port plus the zoomed chart, each side truncated.
    ISize canvasSize(ISize viewPort);
    // Where the view centres after a rebuild: the centre of the current person's first box, or of
    // the anchor box when the current person is not on the chart; the origin without a chart.
    IPoint centringPoint();
    // The canvas area that covers every box of a person, or of the persons a test picks (those
    // changed in the current batch, say), with the halo, for repainting just them; empty when none
    // has a box. The lines that end at those boxes lie inside it.
    IRectangle canvasAreaOf(const GPerson* person);
    IRectangle canvasAreaOf(const std::function<bool(const GPerson&)>& picks);
    // The canvas rectangle of the person's first box (without the halo); empty when it has none.
    IRectangle canvasBoxOf(const GPerson* person);

    // For the few readers that need the layout itself; hold lock() meanwhile.
    std::recursive_mutex& lock() { return treeLock; }
    const GTreeLayout& layout() const { return chart; }

private:
    IPoint canvasPointOf(IPoint chartPoint) const;
    void paintLocked(IGraphicContext& context, const IRectangle& area, const GTreeDrawStyle& style,
                     const IRectangle& cull, const GTreeDrawing::Selection& selection);

    GMankind& mankind;
    std::recursive_mutex treeLock;
    GTreeLayout chart;
    double zoom = 1.0;
    IPoint chartOrigin;
};
