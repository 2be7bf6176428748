/*
 * Applies the date entry rules to three 16-bit values indexed by GDate's part constants, a
 * qualifier, the current part and the count of digits typed into it. Keys and digits change the
 * values and move the part, keep a changed part within its maximum, and set the modified flag that
 * takeModified hands over once. partAt maps a pixel x to a part with GDate's cell layout, so
 * clicks and drawing agree.
 */
#include "controls/gdateeditmodel.h"

#include <algorithm>
#include <utility>

void GDateEditModel::setDate(const GDate& date)
{
    modified = false;
    values[GDate::dayPart] = std::uint16_t(date.getDay());
    values[GDate::monthPart] = std::uint16_t(date.getMonth());
    values[GDate::yearPart] = std::uint16_t(date.getYear());
    qualifierCode = date.getQualifier();
    startAtFirstPart();
}

GDate GDateEditModel::date() const
{
    // The values never exceed 255 for day and month: setDate takes bytes, typing clamps to 31 and 12.
    return GDate(std::uint8_t(day()), std::uint8_t(month()), std::uint16_t(year()),
                 std::uint16_t(qualifierCode));
}

bool GDateEditModel::takeModified()
{
    // Returns the old flag and leaves it false: two calls in a row after an edit give true, then
    // false.
    return std::exchange(modified, false);
}

void GDateEditModel::startAtFirstPart()
{
    part = GDate::firstField();
    digits = 0;
}

void GDateEditModel::selectPart(int newPart)
{
    part = newPart;
    digits = 0;
}

std::optional<int> GDateEditModel::partAt(int x, int cellWidth)
{
    // Parts are tried day, month, year; with both ends included, an x on an edge shared by two
    // parts goes to the first tried. Example: a part starting at cell 3 and 2 cells wide, at cell
    // width 8, covers x 24 to 40.
    for (int candidate : {GDate::dayPart, GDate::monthPart, GDate::yearPart}) {
        const int start = GDate::fieldStartCell(candidate) * cellWidth;
        const int end = start + GDate::fieldWidthCells(candidate) * cellWidth;
        if (x >= start && x <= end)
            return candidate;
    }
    return std::nullopt;
}

int GDateEditModel::maximumOf(int part)
{
    return part == GDate::dayPart ? maximumDay : part == GDate::monthPart ? maximumMonth : maximumYear;
}

int GDateEditModel::digitsOf(int part)
{
    return part == GDate::yearPart ? 4 : 2;
}

void GDateEditModel::clamp(int changedPart)
{
    values[changedPart] = std::uint16_t(std::min<int>(values[changedPart], maximumOf(changedPart)));
}

void GDateEditModel::pressKey(Key key)
{
    switch (key) {
    case Key::escape:
        // Esc empties all three parts and the qualifier and still counts as a change.
        values[0] = values[1] = values[2] = 0;
        qualifierCode = 0;
        part = GDate::firstField();
        modified = true;
        break;
    case Key::backspace:
        // Backspace clears the part before the current one (as previousField gives it), not the
        // current one.
        part = GDate::previousField(part);
        values[part] = 0;
        modified = true;
        break;
    case Key::deleteKey:
        values[part] = 0;
        modified = true;
        break;
    case Key::left:
        part = GDate::previousField(part);
        break;
    case Key::right:
        part = GDate::nextField(part);
        break;
    case Key::up:
        // An up on a day of 31 makes 32, which clamp brings back to 31.
        ++values[part];
        clamp(part);
        modified = true;
        break;
    case Key::down:
        --values[part];   // 16-bit: an empty part wraps round and is clamped to its maximum
        clamp(part);
        modified = true;
        break;
    }
    // Every key ends digit entry, so the next digit replaces the part's value instead of extending
    // it.
    digits = 0;
}

bool GDateEditModel::typeDigit(int digit, bool withCtrl)
{
    modified = true;
    if (withCtrl) {
        // With Ctrl the digit is the qualifier itself; parts and digit count stay as they were.
        qualifierCode = digit <= GDate::maximumQualifier ? digit : 0;
        return true;
    }
    if (digits == 0)
        values[part] = 0;   // the first digit replaces the old value
    const int full = digitsOf(part);
    // Trace for a two-digit day that is not the last part: 3 gives 3, then 5 gives min(35, 31) =
    // 31 with 2 digits, and the caret moves on. In a full last part the next digit stores nothing
    // and returns false.
    const bool wasFull = digits >= full;
    if (!wasFull) {
        values[part] = std::uint16_t(std::min(values[part] * 10 + digit, maximumOf(part)));
        ++digits;
    }
    if (digits >= full) {
        if (part != GDate::lastField()) {
            part = GDate::nextField(part);
            digits = 0;
        } else if (wasFull) {
            return false;
        }
    }
    return true;
}

void GDateEditModel::chooseQualifier(int qualifier)
{
    modified = true;
    // No range check here; the menu only sends 0 to 4.
    qualifierCode = qualifier;
}
