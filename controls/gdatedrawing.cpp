// The drawing half of GDate: declared with the date, defined here beside the controls that draw.
#include "database/gdate.h"

#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/igeometry.h"

namespace {

constexpr int drawnCells = 11;

int cellWidth(const IFont& font)
{
    return font.charWidth(QLatin1Char('2'));
}

} // namespace

ISize GDate::textSize(const IFont& font)
{
    return {drawnCells * cellWidth(font), font.maxCharHeight()};
}

std::pair<int, int> GDate::fieldRect(int part, const IFont& font)
{
    const int w = cellWidth(font);
    const int start = fieldStartCell(part);
    return {start * w, (start + fieldWidthCells(part)) * w};
}

void GDate::draw(const GDate& date, IGraphicContext& context, IPoint origin, const IFont& font,
                 bool blanks)
{
    if (date.getQualifier() != 0)
        context.drawString(QString::fromUtf8(qualifierText(date.getQualifier())), origin);

    const int values[] = {date.getDay(), date.getMonth(), date.getYear()};
    const int last = lastField();
    for (int part : {dayPart, monthPart, yearPart}) {
        const int value = values[part];
        if (value == 0 && !blanks)
            continue;   // neither the part nor its separator
        QString text = value == 0 ? QString() : QString::number(value);
        const int digitsWidth = font.textWidth(text);
        if (part != last)
            text += QLatin1Char(dateSeparator);
        // The digits end at the right edge of the part's cells; the separator takes the cell after.
        const int end = fieldRect(part, font).second;
        context.drawString(text, origin + IPoint{end - digitsWidth, 0});
    }
}
