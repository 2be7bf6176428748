#include "tree/gtreechart.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/chartunits.h"
#include "tree/gtreedrawing.h"
#include "tree/layout/gtreesettings.h"

namespace {

constexpr int white = 0;
constexpr int darkGrey = 8;
constexpr int paleGrey = 15;

IPoint scaled(IPoint point, double factor)
{
    return {truncatedToInt(point.x * factor), truncatedToInt(point.y * factor)};
}

} // namespace

GTreeChart::GTreeChart(GMankind& mankind) : mankind(mankind) {}

bool GTreeChart::rebuild()
{
    const GTreeSettingsValues settings = GTreeSettings::values();
    const GTreeMetrics metrics = GTreeMetrics::of(GTreeMetrics::fontOf(settings.font));
    std::scoped_lock databaseLock(mankind.lock());
    std::scoped_lock lock(treeLock);
    GPerson* root = mankind.personCount() > 0 ? mankind.getRootPerson() : nullptr;
    if (!root) {
        chart.clear();
        return false;
    }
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
    const GTreeSettingsValues settings = GTreeSettings::values();
    const int background = (settings.detail & GTreeSettings::detailSheet) ? darkGrey : white;
    context.resetWorldTransform();
    context.setDrawOperation(IGraphicContext::DrawOperation::fillAndFrame);
    context.setPenColor(background);
    context.setFillColor(background);
    context.drawRectangle(area);

    GTreeDrawStyle style = GTreeDrawStyle::of(settings);
    std::scoped_lock databaseLock(mankind.lock());
    std::scoped_lock lock(treeLock);
    if (!chart.hasChart())
        return;
    style.current = mankind.getCurrentPerson();
    style.root = mankind.getRootPerson();
    context.setWorldTransform(zoom, zoom, chartOrigin.x, chartOrigin.y);
    const IPoint low = scaled(area.bottomLeft() - chartOrigin, 1.0 / zoom);
    const IPoint high = scaled(area.topRight() - chartOrigin, 1.0 / zoom);
    const IRectangle cull = GTreeDrawing::cullRectangle(IRectangle(low, high), chart);

    if (settings.detail & GTreeSettings::detailSheet) {
        // The sheet: the chart with a margin of one box height on every side.
        const int margin = chart.boxHeight();
        const ISize size = chart.chartSize();
        context.setFillColor(int(settings.colors[GTreeSettings::backgroundColor]));
        context.setPenColor(paleGrey);
        context.drawRectangle(IRectangle(-margin, -margin, size.width + margin, size.height + margin));
    }
    GTreeDrawing(context, chart, style).drawChart(cull);
}

GTreePrintout GTreeChart::printout()
{
    const GTreeSettingsValues settings = GTreeSettings::values();
    std::scoped_lock lock(treeLock);
    return GTreePrintout(mankind, chart, settings);
}

GPerson* GTreeChart::hitTest(IPoint canvasPoint)
{
    std::scoped_lock lock(treeLock);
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
    std::ptrdiff_t box = chart.firstBoxOf(mankind.getCurrentPerson());
    if (box < 0)
        box = std::ptrdiff_t(chart.anchorBox());
    const GTreeBox& centre = chart.boxes()[std::size_t(box)];
    return canvasPointOf({centre.x, centre.y});
}

IRectangle GTreeChart::canvasBoxOf(const GPerson* person)
{
    std::scoped_lock lock(treeLock);
    const std::ptrdiff_t box = person && chart.hasChart() ? chart.firstBoxOf(person) : -1;
    if (box < 0)
        return {};
    const GTreeBox& shown = chart.boxes()[std::size_t(box)];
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
    const IPoint half{chart.boxWidth() / 2 + 4, chart.boxHeight() / 2 + 4};  // the box with its halo
    for (const GTreeBox& box : chart.boxes()) {
        if (!box.person || !picks(*box.person))
            continue;
        const IRectangle boxArea(canvasPointOf(IPoint{box.x, box.y} - half), canvasPointOf(IPoint{box.x, box.y} + half));
        area = found ? area.unitedWith(boxArea) : boxArea;
        found = true;
    }
    return area.expandedBy(found ? 1 : 0, found ? 1 : 0);
}
