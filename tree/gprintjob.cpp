/*
 * Prints a chart as one document: run reads the printer object's page size, page count and scales
 * once, lists the page corners, opens the job, draws each page through the page printer and ends
 * the job.
 */
#include "tree/gprintjob.h"

#include "platform/iresourcelibrary.h"
#include "tree/gprinter.h"
#include "tree/gprintgeometry.h"
#include "tree/gtreeprintout.h"

#include <utility>

namespace {

constexpr unsigned long progressText = 2488;

} // namespace

GPrintJob::GPrintJob(GPrinter& printer, PagePrinter printPage, StatusSink showStatus)
    : printer(printer), printPage(std::move(printPage)), showStatus(std::move(showStatus))
{
}

GPrintJob::GPrintJob(GPrinter& printer, std::shared_ptr<const GTreePrintout> chart, StatusSink showStatus)
    : GPrintJob(
          printer,
          [chart = std::move(chart)](IGraphicContext& context, const IRectangle& page, double scaleX, double scaleY) {
              chart->printPage(context, page, scaleX, scaleY);
          },
          std::move(showStatus))
{
}

int GPrintJob::run()
{
    const ISize page = printer.getPageSize();
    const ISize count = printer.getPageCount();
    const double scaleX = printer.getScaleX();
    const double scaleY = printer.getScaleY();
    const auto corners = GPrintGeometry::pageCorners(page, count);
    // Nothing to print gives no job at all: an empty document could still come out as a blank sheet.
    if (corners.empty() || page == ISize{} || !(scaleX > 0) || !(scaleY > 0))
        return 0;

    // A failed start returns here, before endJob, so there is no job to end.
    IGraphicContext* context = printer.startJob();
    if (!context)
        return 0;
    const std::string prefix = loadText(progressText);
    const std::string total = std::to_string(corners.size());
    int printed = 0;
    for (const IPoint corner : corners) {
        ++printed;
        if (showStatus)
            showStatus(prefix + std::to_string(printed) + " / " + total);
        // The first page is the one startJob opened; each later one needs newPage first.
        if (printed > 1)
            printer.newPage();
        printPage(*context, IRectangle(corner, page), scaleX, scaleY);
    }
    return printer.endJob() ? printed : 0;
}
