#include "tree/gtreeprintout.h"

#include "database/gmankind.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/chartunits.h"

#include <cmath>
#include <mutex>

GTreePrintout::GTreePrintout(GMankind& mankind, const GTreeLayout& chart, const GTreeSettingsValues& settings)
    : mankind(mankind), chart(chart), style(GTreeDrawStyle::of(settings))
{
    style.printing = true;
}

void GTreePrintout::printPage(IGraphicContext& context, const IRectangle& page, double xScale, double yScale) const
{
    if (!std::isfinite(xScale) || !std::isfinite(yScale) || xScale <= 0 || yScale <= 0)
        return;  // a device without a size prints nothing rather than divide by zero
    std::scoped_lock databaseLock(mankind.lock());
    if (!chart.hasChart())
        return;
    context.setWorldTransform(xScale, yScale, -page.minX, -page.minY);
    // Pages step by the page size: what lies beyond this page belongs to its neighbours, and a
    // device's margins would otherwise print it a second time.
    context.setClipRectangle(IRectangle(IPoint{0, 0}, page.size()));
    context.setMixMode(IGraphicContext::MixMode::overpaint);
    context.setDrawOperation(IGraphicContext::DrawOperation::frame);
    const IPoint low{truncatedToInt(page.minX / xScale), truncatedToInt(page.minY / yScale)};
    const IPoint high{truncatedToInt(page.maxX / xScale), truncatedToInt(page.maxY / yScale)};
    GTreeDrawing(context, chart, style).drawChart(GTreeDrawing::cullRectangle(IRectangle(low, high), chart));
    context.clearClip();
}
