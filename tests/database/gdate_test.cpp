/*
 * Tests GDate's packed layout, its ordering, its text form and the part navigation used when
 * editing a date. The text form and the navigation depend on the global dateOrder and
 * dateSeparator. DateFormat sets both for a scope and restores 'D' and '.' when it is destroyed,
 * so one test's setting cannot leak into the next.
 */
#include "database/gdate.h"

#include <gtest/gtest.h>

namespace {

struct DateFormat {
    DateFormat(char order, char separator)
    {
        dateOrder = order;
        dateSeparator = separator;
    }
    ~DateFormat()
    {
        dateOrder = 'D';
        dateSeparator = '.';
    }
};

}  // namespace

TEST(GDate, ConstructorClampsYearAndQualifierAndKeepsTheByteLayout)
{
    EXPECT_EQ(GDate(0, 0, 0, 0), GDate());
    EXPECT_FALSE(GDate().isSet());
    // The year is clamped to 8191, the largest 13-bit value, and -5 as an unsigned 16-bit value
    // (65531) is clamped in the same way.
    EXPECT_EQ(GDate(1, 1, 9000).getYear(), 8191);
    EXPECT_EQ(GDate(1, 1, std::uint16_t(-5)).getYear(), 8191);
    // A qualifier of 7 is out of range and becomes 0; only fromBits can carry 7, which is shown as
    // '?'.
    EXPECT_EQ(GDate(1, 1, 1900, 7).getQualifier(), 0);
    EXPECT_TRUE(GDate(0, 0, 0, 2).isSet());
    // Day in bits 0–7, month in bits 8–15, year from bit 16 and qualifier from bit 29.
    EXPECT_EQ(GDate(5, 3, 1890, 3).bits(), 5u | 3u << 8 | 1890u << 16 | 3u << 29);
    EXPECT_EQ(GDate(5, 3, 1).dayNumber(), 463u);
}

TEST(GDate, OrdersByYearMonthDayIgnoringTheQualifier)
{
    EXPECT_LT(GDate(0, 0, 1890), GDate(0, 1, 1890));
    EXPECT_LT(GDate(0, 1, 1890), GDate(5, 1, 1890));
    // The qualifier is ignored, so neither date is less than the other and <= holds.
    EXPECT_FALSE(GDate(5, 1, 1890, 1) < GDate(5, 1, 1890, 0));
    EXPECT_FALSE(GDate(5, 1, 1890, 0) < GDate(5, 1, 1890, 1));
    EXPECT_LE(GDate(5, 1, 1890, 1), GDate(5, 1, 1890, 0));
    // A date known only by its year sorts after every full date of the year before.
    EXPECT_LT(GDate(31, 12, 1889), GDate(0, 0, 1890));
}

TEST(GDate, FormatsInEveryOrderWithQualifiers)
{
    struct Case {
        char order;
        char separator;
        GDate date;
        const char* text;
    };
    const Case cases[] = {
        {'D', '.', GDate(5, 3, 1890), " 05.03.1890"},
        {'D', '.', GDate(0, 0, 1890, 3), "<--.--.1890"},
        {'D', '.', GDate(), " --.--.----"},
        {'D', '.', GDate(0, 0, 0, 2), ">--.--.----"},
        {'D', '.', GDate(0, 0, 1, 1), "\u00B1--.--.0001"},
        {'Y', '-', GDate(5, 3, 1890), " 1890-03-05"},
        {'X', '-', GDate(5, 3, 1890), " 1890-03-05"},
        {'M', '/', GDate(5, 3, 1890), " 03/05/1890"},
        {'D', '.', GDate::fromBits(200u | 7u << 29), "?200.--.----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateFormat format(c.order, c.separator);
        EXPECT_EQ(c.date.asString(), c.text);
    }
}

TEST(GDate, PartOrderFollowsTheDisplayOrder)
{
    {
        DateFormat format('D', '.');
        EXPECT_EQ(GDate::lastField(), GDate::yearPart);
        EXPECT_EQ(GDate::nextField(GDate::dayPart), GDate::monthPart);
        EXPECT_EQ(GDate::nextField(GDate::yearPart), GDate::yearPart);
        EXPECT_EQ(GDate::previousField(GDate::dayPart), GDate::dayPart);
        // Cell 0 holds the qualifier: in " 05.03.1890" the day fills cells 1–2, the month 4–5 and
        // the year starts at 7.
        EXPECT_EQ(GDate::fieldStartCell(GDate::yearPart), 7);
    }
    {
        DateFormat format('M', '/');
        EXPECT_EQ(GDate::orderIndex(), 1);
        EXPECT_EQ(GDate::firstField(), GDate::monthPart);
        EXPECT_EQ(GDate::nextField(GDate::monthPart), GDate::dayPart);
        // In " 03/05/1890" the day starts at cell 4.
        EXPECT_EQ(GDate::fieldStartCell(GDate::dayPart), 4);
    }
    {
        DateFormat format('Y', '-');
        EXPECT_EQ(GDate::lastField(), GDate::dayPart);
        EXPECT_EQ(GDate::previousField(GDate::monthPart), GDate::yearPart);
        // In " 1890-03-05" the year fills cells 1–4 and the day starts at cell 9.
        EXPECT_EQ(GDate::fieldStartCell(GDate::dayPart), 9);
        EXPECT_EQ(GDate::fieldWidthCells(GDate::yearPart), 4);
    }
    DateFormat format('Q', '.');
    // An order letter it does not know gives index 0; the guard's destructor then restores 'D'.
    EXPECT_EQ(GDate::orderIndex(), 0);
}
