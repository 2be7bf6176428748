#include "database/gdate.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"
#include "tests/controls/dateformatscope.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws a date at the left edge of a white image and tells, cell by cell, where ink fell:
// '#' for a cell with dark pixels, '.' for an empty one.
std::string inkedCells(const GDate& date, bool blanks)
{
    const IFont font("DejaVu Sans Mono", 14);
    const ISize size = GDate::textSize(font);
    QImage image(size.width + 10, size.height + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        IGraphicContext context(image);
        context.setFont(font);
        context.setPenColor(Qt::black);
        GDate::draw(date, context, IPoint{0, font.maxDescender() + 2}, font, blanks);
    }
    const int w = font.charWidth(QLatin1Char('2'));
    EXPECT_EQ(size.width, 11 * w);
    std::string cells;
    for (int cell = 0; cell < 11; ++cell) {
        bool ink = false;
        for (int x = cell * w + 1; x < (cell + 1) * w - 1; ++x)
            for (int y = 0; y < image.height(); ++y)
                ink = ink || qGray(image.pixel(x, y)) < 128;
        cells += ink ? '#' : '.';
    }
    return cells;
}

} // namespace

TEST(GDateDrawing, DrawsEachPartAtItsFixedCells)
{
    struct Case {
        char order;
        GDate date;
        bool blanks;
        const char* cells;   // cell 0 is the qualifier
    };
    const Case cases[] = {
        {'M', GDate(5, 3, 1890), false, "..##.######"},     // month 3, '/', day 5, '/', year
        {'M', GDate(15, 11, 1890), false, ".##########"},
        {'D', GDate(0, 0, 1890, 3), false, "#......####"},  // only the year, and the '<'
        {'D', GDate(12, 0, 1890), false, ".###...####"},    // no month, and no separator after it
        {'D', GDate::fromBits(6u << 29 | 1890u << 16), false, "#......####"},  // qualifier 6: '?'
        {'D', GDate(), true, "...#..#...."},                // blanks: the two separators alone
        {'D', GDate(), false, "..........."},
        {'Y', GDate(5, 3, 1890), false, ".#####.##.#"},     // the day is last: no separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.order) + " " + c.date.asString());
        DateFormatScope format(c.order, '/');
        EXPECT_EQ(inkedCells(c.date, c.blanks), c.cells);
    }
}

TEST(GDateDrawing, FieldExtentsFollowTheDisplayOrder)
{
    const IFont font("DejaVu Sans Mono", 14);
    const int w = font.charWidth(QLatin1Char('2'));
    DateFormatScope format('Y', '-');
    EXPECT_EQ(GDate::fieldRect(GDate::yearPart, font), std::make_pair(w, 5 * w));
    EXPECT_EQ(GDate::fieldRect(GDate::dayPart, font), std::make_pair(9 * w, 11 * w));
    EXPECT_EQ(GDate::textSize(font).height, font.maxCharHeight());
}
