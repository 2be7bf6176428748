#pragma once

#include "platform/igeometry.h"

#include <functional>
#include <memory>
#include <string>

class GPrinter;
class GTreePrintout;
class IGraphicContext;

// The job that prints the tree: it cuts the scaled chart into pages of the printer's page size and
// prints them one after the other into one document, column by column from the chart's right edge
// to its left and each column from the top down, telling its progress as "Printing page k / n".
//
// It runs on the worker thread, after the print dialog has set the printer object's geometry; the
// status texts are handed to a sink that must carry them to the GUI thread itself.
class GPrintJob {
public:
    // Draws the chart onto one page: `page` is in scaled chart units, its lower-left corner lands on
    // the page's origin, and what lies outside the page is cut off.
    using PagePrinter = std::function<void(IGraphicContext& context, const IRectangle& page, double scaleX,
                                           double scaleY)>;
    using StatusSink = std::function<void(const std::string& text)>;

    GPrintJob(GPrinter& printer, PagePrinter printPage, StatusSink showStatus);
    // Prints the chart as it stood when the printout was taken (before the print dialog measured it).
    GPrintJob(GPrinter& printer, std::shared_ptr<const GTreePrintout> chart, StatusSink showStatus);

    // Prints every page and ends the document; answers the pages printed. An empty chart or a scale
    // without an extent opens no job at all; a job that cannot be opened prints nothing, and one
    // that the queue refuses answers 0 (the printer object has reported either).
    int run();

private:
    GPrinter& printer;
    PagePrinter printPage;
    StatusSink showStatus;
};
