/*
 * Draws text, dates and bitmaps into list cells, each kept inside its cell. Strings go through
 * drawString with the cell as its bound, while dates and bitmaps, drawn by calls given no such
 * bound, run inside a clip on the painter.
 */
#include "windows/listcelltext.h"

#include "database/gdate.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/qstringfromutf8.h"

#include <QPainter>

namespace {

// Runs `draw` with the painter cut to the cell.
template <class Draw>
void clippedTo(IGraphicContext& context, const IRectangle& cell, Draw draw)
{
    QPainter& painter = context.painter();
    painter.save();
    // The clip runs from the cell's (minX, maxY) to its (maxX, minY) as device corners.
    // IntersectClip keeps any clip already set, and save/restore stops it reaching later cells.
    painter.setClipRect(QRect(context.devicePoint({cell.minX, cell.maxY}), context.devicePoint({cell.maxX, cell.minY})),
                        Qt::IntersectClip);
    draw();
    painter.restore();
}

int baseline(const IRectangle& cell, const IFont& font)
{
    // Lifting the base line by the descender keeps descending letters above the cell's bottom
    // edge.
    return cell.minY + font.maxDescender();
}

} // namespace

namespace ListCellText {

void draw(IGraphicContext& context, const IRectangle& cell, const IFont& font, std::string_view text, int fromLeft)
{
    if (text.empty())
        return;
    context.drawString(qStringFromUtf8(text), IPoint{cell.minX + fromLeft, baseline(cell, font)}, cell);
}

void drawRightAligned(IGraphicContext& context, const IRectangle& cell, const IFont& font, const QString& text)
{
    if (text.isEmpty())
        return;
    // The text ends indent pixels left of the right edge: with maxX 200, indent 3 and a 40-pixel
    // text, it starts at x 157.
    context.drawString(text, IPoint{cell.maxX - indent - font.textWidth(text), baseline(cell, font)}, cell);
}

void drawDate(IGraphicContext& context, const IRectangle& cell, const IFont& font, const GDate& date)
{
    if (!date.isSet())
        return;
    clippedTo(context, cell, [&] { GDate::draw(date, context, IPoint{cell.minX + indent, baseline(cell, font)}, font, false); });
}

void drawBitmap(IGraphicContext& context, const IRectangle& cell, const QPixmap& bitmap, IPoint lowerLeft)
{
    clippedTo(context, cell, [&] { context.drawBitmap(bitmap, lowerLeft); });
}

} // namespace ListCellText
