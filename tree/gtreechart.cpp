/*
 * Keeps a tree layout with its zoom and origin behind a recursive tree lock, and maps between
 * chart units and canvas pixels. rebuild lays the chart out from the database; paint and
 * paintTiles turn canvas areas into chart-unit cull rectangles and draw through GTreeDrawing;
 * hitTest and the canvas queries translate points and boxes by p x zoom + origin. Methods that
 * read the database take its lock before the tree lock.
 */
#include "tree/gtreechart.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/chartunits.h"
#include "tree/gtreedrawing.h"
#include "tree/layout/gtreesettings.h"

#include <cmath>

namespace {

constexpr int white = 0;
constexpr int darkGrey = 8;
constexpr int paleGrey = 15;

// Truncation, not rounding; canvasPointOf uses this for box centres and corners.
IPoint scaled(IPoint point, double factor)
{
    return {truncatedToInt(point.x * factor), truncatedToInt(point.y * factor)};
}

// The chart units that may be drawn into the canvas pixels of `pixels`: a chart point p lands on the
// pixel nearest to p x zoom + origin, so each edge moves out by half a pixel before it is scaled,
// and the result is rounded outward. Truncating instead would lose an edge row at some zooms.
IRectangle chartUnitsOver(const IRectangle& pixels, IPoint origin, double zoom)
{
    // Pixel 10 at origin 0 and zoom 0.5: low gives floor(9.5 / 0.5) = 19 and high gives ceil(10.5
    // / 0.5) = 21, so chart units 19 to 21 may land on it.
    const auto low = [zoom](int pixel, int at) { return truncatedToInt(std::floor((pixel - 0.5 - at) / zoom)); };
    const auto high = [zoom](int pixel, int at) { return truncatedToInt(std::ceil((pixel + 0.5 - at) / zoom)); };
    return {low(pixels.minX, origin.x), low(pixels.minY, origin.y), high(pixels.maxX, origin.x), high(pixels.maxY, origin.y)};
}

} // namespace

GTreeChart::GTreeChart(GMankind& mankind) : mankind(mankind) {}

bool GTreeChart::rebuild()
{
    const GTreeSettingsValues settings = GTreeSettings::values();
    const GTreeMetrics metrics = GTreeMetrics::of(GTreeMetrics::fontOf(settings.font));
    // Database lock first, then tree lock, the order that paintTiles and centringPoint keep too.
    std::scoped_lock databaseLock(mankind.lock());
    std::scoped_lock lock(treeLock);
    // The root is asked for only when there are persons.
    GPerson* root = mankind.personCount() > 0 ? mankind.getRootPerson() : nullptr;
    if (!root) {
        chart.clear();
        return false;
    }
    // The generation counts are narrowed to 16 bits for the settings.
    GTreeSettings::setGenerationCounts(std::int16_t(mankind.ancestorGenerations(root)),
                                       std::int16_t(mankind.descendantGenerations(root)));
    GTreeLayoutOptions options;
    options.boxWidth = metrics.boxWidth;
    options.boxHeight = metrics.boxHeight;
    options.vertical = settings.vertical;
    options.ancestorLimit = settings.ancestorLimit;
    options.descendantLimit = settings.descendantLimit;
    options.siblingFlag = settings.siblingFlag;
    chart.build(root, options);
    return true;
}

void GTreeChart::paint(IGraphicContext& context, const IRectangle& area)
{
    // A single tile whose begin always gives the same context and whose end does nothing.
    paintTiles({area}, [&context](const IRectangle&) -> IGraphicContext& { return context; }, [](const IRectangle&) {});
}

void GTreeChart::paintTiles(const std::vector<IRectangle>& tiles,
                            const std::function<IGraphicContext&(const IRectangle&)>& begin,
                            const std::function<void(const IRectangle&)>& end)
{
    // Returns before taking any lock, and before tiles.front() would be read on an empty list.
    if (tiles.empty())
        return;
    const GTreeSettingsValues settings = GTreeSettings::values();
    GTreeDrawStyle style = GTreeDrawStyle::of(settings);
    std::scoped_lock databaseLock(mankind.lock());
    std::scoped_lock lock(treeLock);
    // Without a chart a load may be filling the database on its worker thread: ask it nothing then.
    if (chart.hasChart()) {
        style.current = mankind.getCurrentPerson();
        style.root = mankind.getRootPerson();
    }
    // One walk over the chart for all tiles; each tile draws what meets it from that.
    IRectangle whole = tiles.front();
    // The selection is made once over the union of all tiles; each tile then gets its own tighter
    // cull rectangle, so what it draws depends on its own area only.
    for (const IRectangle& tile : tiles)
        whole = whole.unitedWith(tile);
    const auto cullOf = [this](const IRectangle& area) {
        return GTreeDrawing::cullRectangle(chartUnitsOver(area, chartOrigin, zoom), chart);
    };
    const GTreeDrawing::Selection selection =
        chart.hasChart() ? GTreeDrawing::select(chart, cullOf(whole)) : GTreeDrawing::Selection{};
    for (const IRectangle& tile : tiles) {
        IGraphicContext& context = begin(tile);
        paintLocked(context, tile, style, cullOf(tile), selection);
        end(tile);
    }
}

void GTreeChart::paintLocked(IGraphicContext& context, const IRectangle& area, const GTreeDrawStyle& style,
                             const IRectangle& cull, const GTreeDrawing::Selection& selection)
{
    const GTreeSettingsValues& settings = style.settings;
    const int background = (settings.detail & GTreeSettings::detailSheet) ? darkGrey : white;
    // The background is filled in canvas pixels, before the zoom and origin transform is set for
    // the chart.
    context.resetWorldTransform();
    context.setDrawOperation(IGraphicContext::DrawOperation::fillAndFrame);
    context.setPenColor(background);
    context.setFillColor(background);
    context.drawRectangle(area);
    if (!chart.hasChart())
        return;
    // From here on, drawing coordinates are chart units, placed at p x zoom + origin.
    context.setWorldTransform(zoom, zoom, chartOrigin.x, chartOrigin.y);
    if (settings.detail & GTreeSettings::detailSheet) {
        // The sheet: the chart with a margin of one box height on every side.
        const int margin = chart.boxHeight();
        const ISize size = chart.chartSize();
        context.setFillColor(int(settings.colors[GTreeSettings::backgroundColor]));
        context.setPenColor(paleGrey);
        context.drawRectangle(IRectangle(-margin, -margin, size.width + margin, size.height + margin));
    }
    GTreeDrawing(context, chart, style).drawChart(cull, selection);
}

GTreePrintout GTreeChart::printout()
{
    const GTreeSettingsValues settings = GTreeSettings::values();
    // Unlike rebuild and paintTiles, only the tree lock is held here.
    std::scoped_lock lock(treeLock);
    return GTreePrintout(mankind, chart, settings);
}

GPerson* GTreeChart::hitTest(IPoint canvasPoint)
{
    std::scoped_lock lock(treeLock);
    // Under the tree lock, the layout tests the point with the current origin and zoom.
    return chart.hitTest(canvasPoint, chartOrigin, zoom);
}

ISize GTreeChart::getTreeSize()
{
    std::scoped_lock lock(treeLock);
    return chart.chartSize();
}

void GTreeChart::setZoom(double factor)
{
    std::scoped_lock lock(treeLock);
    zoom = GTreeViewState::validZoom(factor);
}

double GTreeChart::getZoom()
{
    std::scoped_lock lock(treeLock);
    return zoom;
}

void GTreeChart::setChartOrigin(IPoint origin)
{
    std::scoped_lock lock(treeLock);
    chartOrigin = origin;
}

IPoint GTreeChart::getChartOrigin()
{
    std::scoped_lock lock(treeLock);
    return chartOrigin;
}

ISize GTreeChart::canvasSize(ISize viewPort)
{
    std::scoped_lock lock(treeLock);
    const ISize size = chart.chartSize();
    // A view port of 800 x 600 with a 2000 x 1000 chart at zoom 0.5 gives 1800 x 1100.
    return {viewPort.width + truncatedToInt(size.width * zoom), viewPort.height + truncatedToInt(size.height * zoom)};
}

IPoint GTreeChart::canvasPointOf(IPoint chartPoint) const
{
    return chartOrigin + scaled(chartPoint, zoom);
}

IPoint GTreeChart::centringPoint()
{
    std::scoped_lock databaseLock(mankind.lock());
    std::scoped_lock lock(treeLock);
    if (!chart.hasChart())
        return chartOrigin;
    // A negative index means the current person has no box; the anchor box stands in.
    std::ptrdiff_t box = chart.firstBoxOf(mankind.getCurrentPerson());
    if (box < 0)
        box = std::ptrdiff_t(chart.anchorBox());
    const GTreeBox& centre = chart.boxes()[std::size_t(box)];
    return canvasPointOf({centre.x, centre.y});
}

IRectangle GTreeChart::canvasBoxOf(const GPerson* person)
{
    std::scoped_lock lock(treeLock);
    // A null person or no chart skips the lookup and gives an empty rectangle.
    const std::ptrdiff_t box = person && chart.hasChart() ? chart.firstBoxOf(person) : -1;
    if (box < 0)
        return {};
    const GTreeBox& shown = chart.boxes()[std::size_t(box)];
    // Integer halves: a box 101 wide spans 50 on either side of its centre.
    const IPoint half{chart.boxWidth() / 2, chart.boxHeight() / 2};
    return IRectangle(canvasPointOf(IPoint{shown.x, shown.y} - half), canvasPointOf(IPoint{shown.x, shown.y} + half));
}

IRectangle GTreeChart::canvasAreaOf(const GPerson* person)
{
    return canvasAreaOf([person](const GPerson& shown) { return &shown == person; });
}

IRectangle GTreeChart::canvasAreaOf(const std::function<bool(const GPerson&)>& picks)
{
    std::scoped_lock lock(treeLock);
    IRectangle area;
    bool found = false;
    // The box with its halo, as the drawing places it: from 4 below and left of the box's corner,
    // w + 8 by h + 8; a point is drawn on the pixel nearest to it, which lies within the rounded-out
    // ends.
    const int w = chart.boxWidth();
    const int h = chart.boxHeight();
    const auto low = [this](int unit, int at) { return truncatedToInt(std::floor(unit * zoom + at)); };
    const auto high = [this](int unit, int at) { return truncatedToInt(std::ceil(unit * zoom + at)); };
    for (const GTreeBox& box : chart.boxes()) {
        if (!box.person || !picks(*box.person))
            continue;
        // Box 100 x 40 centred at (0, 0), zoom 0.5, origin (400, 300): corner (-54, -24), area x
        // from 373 to 427 and y from 288 to 312.
        const IPoint corner{box.x - w / 2 - 4, box.y - h / 2 - 4};
        const IRectangle boxArea(low(corner.x, chartOrigin.x), low(corner.y, chartOrigin.y),
                                 high(corner.x + w + 8, chartOrigin.x), high(corner.y + h + 8, chartOrigin.y));
        // The first picked box is taken as it is rather than united with the default-built area.
        area = found ? area.unitedWith(boxArea) : boxArea;
        found = true;
    }
    return area;
}
