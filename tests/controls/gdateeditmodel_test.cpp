/*
 * Tests GDateEditModel without any widget. Digits are fed to typeDigit and keys to pressKey under
 * each display order set through DateFormatScope, and the tests then read back the day, month,
 * year, qualifier and the current part. takeModified reports a change once and then clears it,
 * which is why several tests call it twice or call it just to reset the flag. partAt is tested as
 * a static lookup from a click position to a part.
 */
#include "controls/gdateeditmodel.h"
#include "tests/controls/dateformatscope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Types the digits of a text; returns how many were refused.
int typeDigits(GDateEditModel& model, const std::string& digits)
{
    // typeDigit returns false for a refused digit; the second argument false means no Ctrl key.
    int refused = 0;
    for (char c : digits)
        refused += model.typeDigit(c - '0', false) ? 0 : 1;
    return refused;
}

using Key = GDateEditModel::Key;

} // namespace

TEST(GDateEditModel, TypesPartByPartInEachDisplayOrder)
{
    struct Case {
        char order;
        const char* digits;
        int day, month, year;
        int finalPart;
    };
    const Case cases[] = {
        {'D', "05031890", 5, 3, 1890, GDate::yearPart},
        {'M', "03051890", 5, 3, 1890, GDate::yearPart},
        {'Y', "18900305", 5, 3, 1890, GDate::dayPart},
        {'D', "4512", 31, 12, 0, GDate::yearPart},     // each step clamped: 4, then 31
        {'D', "00005000", 0, 0, 4096, GDate::yearPart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.order) + " " + c.digits);
        DateFormatScope order(c.order);
        GDateEditModel model;
        // Each case starts from an empty date, so the first part typed is the display order's
        // first field.
        model.setDate(GDate());
        EXPECT_EQ(model.currentPart(), GDate::firstField());
        EXPECT_EQ(typeDigits(model, c.digits), 0);
        EXPECT_EQ(model.day(), c.day);
        EXPECT_EQ(model.month(), c.month);
        EXPECT_EQ(model.year(), c.year);
        EXPECT_EQ(model.currentPart(), c.finalPart);
        EXPECT_TRUE(model.takeModified());
        EXPECT_FALSE(model.takeModified());
    }
}

TEST(GDateEditModel, ADigitPastTheFullLastPartIsRefusedButCountsAsAChange)
{
    DateFormatScope order('D');
    GDateEditModel model;
    model.setDate(GDate());
    typeDigits(model, "05031890");
    // This call only clears the flag left by the typing above, so the next check sees the refused
    // digit alone.
    model.takeModified();
    EXPECT_FALSE(model.typeDigit(7, false));
    EXPECT_EQ(model.year(), 1890);
    EXPECT_TRUE(model.takeModified());

    DateFormatScope yearFirst('Y');
    model.setDate(GDate());
    // In year-first order the ninth digit, the trailing 9, is the only refused one, and 15 June
    // 2024 stands unchanged.
    EXPECT_EQ(typeDigits(model, "2024" "06" "15" "9"), 1) << "the day is the last part";
    EXPECT_EQ(model.date(), GDate(15, 6, 2024));
}

TEST(GDateEditModel, KeysMoveClearAndStepTheParts)
{
    DateFormatScope order('M');
    GDateEditModel model;
    // Loading a date, here with qualifier 2, does not count as a modification, and month-first
    // order starts on the month.
    model.setDate(GDate(31, 0, 1890, 2));
    EXPECT_FALSE(model.takeModified());
    EXPECT_EQ(model.currentPart(), GDate::monthPart);

    model.pressKey(Key::down);
    EXPECT_EQ(model.month(), 12) << "down on an empty part wraps to its maximum";
    model.pressKey(Key::right);
    EXPECT_EQ(model.currentPart(), GDate::dayPart);
    // Up at day 31 leaves 31, unlike down on an empty part, which wraps.
    model.pressKey(Key::up);
    EXPECT_EQ(model.day(), 31);
    model.pressKey(Key::right);
    model.pressKey(Key::right);
    EXPECT_EQ(model.currentPart(), GDate::yearPart) << "after the last part comes the last part";
    model.pressKey(Key::left);
    model.pressKey(Key::left);
    model.pressKey(Key::left);
    EXPECT_EQ(model.currentPart(), GDate::monthPart);

    model.pressKey(Key::deleteKey);
    EXPECT_EQ(model.month(), 0);
    model.selectPart(GDate::yearPart);
    // Backspace in the year steps back to the day, the part before it in month-first order, and
    // clears that part instead of the year.
    model.pressKey(Key::backspace);
    EXPECT_EQ(model.currentPart(), GDate::dayPart);
    EXPECT_EQ(model.day(), 0);
    EXPECT_EQ(model.year(), 1890);

    // Escape empties the whole date, qualifier included, and returns to the first part; that
    // counts as a change.
    model.pressKey(Key::escape);
    EXPECT_EQ(model.date(), GDate());
    EXPECT_EQ(model.currentPart(), GDate::monthPart);
    EXPECT_TRUE(model.takeModified());
}

TEST(GDateEditModel, AKeyInOnePartLeavesAStoredHighYearAlone)
{
    DateFormatScope order('D');
    GDateEditModel model;
    // 5000 is above the 4096 cap on typed years, yet stepping the day keeps it as stored.
    model.setDate(GDate(1, 1, 5000));
    model.pressKey(Key::up);
    EXPECT_EQ(model.date(), GDate(2, 1, 5000));
}

TEST(GDateEditModel, CtrlDigitsSetTheQualifierAndANewPartStartsAfresh)
{
    DateFormatScope order('D');
    GDateEditModel model;
    model.setDate(GDate(12, 3, 1890));
    // Ctrl with a digit sets the qualifier and leaves the day alone; 7 gives qualifier 0.
    model.typeDigit(3, true);
    EXPECT_EQ(model.qualifier(), 3);
    EXPECT_EQ(model.day(), 12);
    model.typeDigit(7, true);
    EXPECT_EQ(model.qualifier(), 0);

    model.typeDigit(4, false);
    EXPECT_EQ(model.day(), 4) << "the first digit replaces the old value";
    // startAtFirstPart also makes the next digit replace the value: the day becomes 9, not 49.
    model.startAtFirstPart();
    model.typeDigit(9, false);
    EXPECT_EQ(model.day(), 9);

    model.chooseQualifier(4);
    EXPECT_EQ(model.date().getQualifier(), 4);
}

TEST(GDateEditModel, FindsThePartUnderAClick)
{
    DateFormatScope order('D');   // day cells 1-2, month 4-5, year 7-10
    // With day-first order, points in the day, month and year cells give those parts. A point
    // between the day and the month, or one before the day, gives none.
    EXPECT_EQ(GDateEditModel::partAt(10, 10), GDate::dayPart);
    EXPECT_EQ(GDateEditModel::partAt(30, 10), GDate::dayPart);
    EXPECT_EQ(GDateEditModel::partAt(35, 10), std::nullopt);
    EXPECT_EQ(GDateEditModel::partAt(45, 10), GDate::monthPart);
    EXPECT_EQ(GDateEditModel::partAt(110, 10), GDate::yearPart);
    EXPECT_EQ(GDateEditModel::partAt(5, 10), std::nullopt);
}
