/*
 * Stateless arithmetic that turns device capabilities into page, paper and resolution figures,
 * counts or stretches pages for a chart at a scale, and lists page corners in print order.
 */
#include "tree/gprintgeometry.h"

#include <cmath>
#include <cstdint>

namespace GPrintGeometry {
namespace {

// The extent in hundredths of a millimetre, rounded to tenths, less one.
int paperExtent(int pels, int pelsPerMetre)
{
    if (pels <= 0 || pelsPerMetre <= 0)
        return 0;
    // Kept in 64 bits; 3300 pels at 11811 give 27940, whose last digit 0 adds nothing, so the
    // result is 2794 - 1 = 2793.
    std::int64_t v = std::int64_t(pels) * 100000 / pelsPerMetre;
    if (v % 10 >= 5)
        v += 10;
    return int(v / 10 - 1);
}

int dotsPerInch(int pelsPerMetre)
{
    if (pelsPerMetre <= 0)
        return 0;
    // 11811 gives 2999 tenths after truncation; the last digit 9 rounds it up to 3009, hence 300.
    auto tenths = std::int64_t(double(pelsPerMetre) * 2.539998 * 10 / 100);
    if (tenths % 10 >= 5)
        tenths += 10;
    return int(tenths / 10);
}

int pagesFor(int chartExtent, double scale, int pageExtent)
{
    if (chartExtent <= 0 || pageExtent <= 0 || !(scale > 0) || !std::isfinite(scale))
        return 0;
    const double pages = std::ceil(chartExtent * scale / pageExtent);
    // Compared as a double before the cast, so a huge quotient stops at the maximum instead of
    // overflowing int; chart 5000 at scale 0.5 on 1000-pel pages gives ceil(2.5) = 3.
    return pages < maximumPageCount ? int(pages) : maximumPageCount;
}

} // namespace

ISize pageSize(const GDeviceCaps& caps)
{
    if (caps.pageWidth <= 0 || caps.pageHeight <= 0)
        return {};
    return {caps.pageWidth - 1, caps.pageHeight - 1};
}

ISize paperSize(const GDeviceCaps& caps)
{
    return {paperExtent(caps.pageWidth, caps.xPelsPerMetre), paperExtent(caps.pageHeight, caps.yPelsPerMetre)};
}

ISize resolution(const GDeviceCaps& caps)
{
    return {dotsPerInch(caps.xPelsPerMetre), dotsPerInch(caps.yPelsPerMetre)};
}

ISize pagesNeeded(ISize chart, double scaleX, double scaleY, ISize page)
{
    return {pagesFor(chart.width, scaleX, page.width), pagesFor(chart.height, scaleY, page.height)};
}

double fillingScale(int pages, int pageExtent, int chartExtent)
{
    if (chartExtent <= 0)
        return 0.0;  // an empty chart fills nothing: the job refuses it
    return double(pages) * pageExtent / chartExtent;
}

std::vector<IPoint> pageCorners(ISize page, ISize count)
{
    std::vector<IPoint> corners;
    if (count.width <= 0 || count.height <= 0)
        return corners;
    corners.reserve(std::size_t(count.width) * std::size_t(count.height));
    // Count (2, 2) on a (100, 50) page gives (100, 50), (100, 0), (0, 50), (0, 0).
    for (int i = 1; i <= count.width; ++i)
        for (int j = 1; j <= count.height; ++j)
            corners.push_back({page.width * (count.width - i), page.height * (count.height - j)});
    return corners;
}

} // namespace GPrintGeometry
