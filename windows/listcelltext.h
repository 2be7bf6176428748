#pragma once

#include "platform/igeometry.h"

#include <QString>

#include <string_view>

class GDate;
class IFont;
class IGraphicContext;
class QPixmap;

// Drawing the contents of a cell of the program's lists, cut off at the cell's edges: texts start a
// few pixels from the left edge on a base line raised by the font's descender above the bottom.
// Empty texts and unset dates draw nothing.
namespace ListCellText {

constexpr int indent = 3;

void draw(IGraphicContext& context, const IRectangle& cell, const IFont& font, std::string_view text,
          int fromLeft = indent);
void drawRightAligned(IGraphicContext& context, const IRectangle& cell, const IFont& font, const QString& text);
// Part by part at fixed columns, so that dates under each other line up; unset parts are skipped.
void drawDate(IGraphicContext& context, const IRectangle& cell, const IFont& font, const GDate& date);
void drawBitmap(IGraphicContext& context, const IRectangle& cell, const QPixmap& bitmap, IPoint lowerLeft);

} // namespace ListCellText
