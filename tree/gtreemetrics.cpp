/*
 * Turns the settings' font description into an IFont and derives the box size and text offsets
 * from that font; of expects a font built by fontOf.
 */
#include "tree/gtreemetrics.h"

#include "database/gdate.h"
#include "platform/igeometry.h"

IFont GTreeMetrics::fontOf(const GTreeFont& font)
{
    IFont result(QString::fromStdString(font.faceName), font.pointSize);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setVectorFont(font.vector);
    result.setNonProportional(font.fixedWidth);
    return result;
}

GTreeMetrics GTreeMetrics::of(const IFont& font)
{
    GTreeMetrics metrics;
    metrics.charHeight = font.maxCharHeight();
    metrics.descender = font.maxDescender();
    metrics.dateWidth = GDate::textSize(font).width;
    metrics.boxWidth = 2 * metrics.dateWidth + 16;
    metrics.boxHeight = 3 * metrics.charHeight + 4;
    metrics.boxWidth += metrics.boxWidth & 1;
    // Raising the height to even lets centre ± h / 2 land exactly on the box edges. For example,
    // charHeight 13 gives 43, which is raised to 44.
    metrics.boxHeight += metrics.boxHeight & 1;
    return metrics;
}
