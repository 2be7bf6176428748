#pragma once

#include "platform/igeometry.h"

#include <vector>

// The four device capabilities that printing uses, of the selected queue's printer: the printable
// page in device pels and the resolution in pels per metre. All zero when nothing is known.
struct GDeviceCaps {
    int pageWidth = 0;
    int pageHeight = 0;
    int xPelsPerMetre = 0;
    int yPelsPerMetre = 0;

    friend bool operator==(const GDeviceCaps&, const GDeviceCaps&) = default;
};

// The arithmetic of printing, shared by the printer object, its dialog and the print job. Every pair
// is (x, y), horizontal first. A device or chart without an extent gives 0 rather than dividing by
// zero, and nothing gets printed from it.
namespace GPrintGeometry {

// The page the chart is cut into, in pels: one less than the device's extent on each axis.
ISize pageSize(const GDeviceCaps& caps);
// The printable area in tenths of a millimetre (3300 pels at 11811 pels per metre give 2793).
ISize paperSize(const GDeviceCaps& caps);
// Dots per inch (11811 pels per metre give 300).
ISize resolution(const GDeviceCaps& caps);

// The whole pages that a chart needs at a scale: chart x scale / page, rounded up per axis.
ISize pagesNeeded(ISize chart, double scaleX, double scaleY, ISize page);
// The scale that stretches a chart extent over a number of pages exactly.
double fillingScale(int pages, int pageExtent, int chartExtent);

// The lower-left corners, in scaled chart units, of the pages in the order they are printed: column
// by column from the chart's right edge to its left, each column from the top down.
std::vector<IPoint> pageCorners(ISize page, ISize count);

// Pages across and down, at most: a job of more could not be cancelled before it had run through
// thousands of sheets.
constexpr int maximumPageCount = 99;

} // namespace GPrintGeometry
