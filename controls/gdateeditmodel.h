#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <optional>

// What a date entry control holds while the user types: the four values, the part under the caret,
// how many digits went into that part, and whether anything changed since the owner last asked.
// Typing goes part by part in the display order (`dateOrder`); a part is full after 2 digits (day,
// month) or 4 (year) and the caret moves on. Pure logic: the control feeds it keys and draws it.
class GDateEditModel {
public:
    static constexpr int maximumDay = 31;
    static constexpr int maximumMonth = 12;
    static constexpr int maximumYear = 4096;

    enum class Key { escape, backspace, deleteKey, left, right, up, down };

    // Takes the date's values, clears the modified flag, makes the first part current.
    void setDate(const GDate& date);
    // The values as a date (with the date's own limits on year and qualifier).
    GDate date() const;
    // Whether the user changed anything since the last call; clears the flag.
    bool takeModified();
    bool isModified() const { return modified; }

    int day() const { return values[GDate::dayPart]; }
    int month() const { return values[GDate::monthPart]; }
    int year() const { return values[GDate::yearPart]; }
    int qualifier() const { return qualifierCode; }
    int currentPart() const { return part; }
    int digitCount() const { return digits; }

    // The focus arrived without a click: typing starts at the first part.
    void startAtFirstPart();
    // A click picked a part: typing starts there afresh.
    void selectPart(int part);
    // The part whose drawn extent holds x (both ends included) for a cell width; none outside.
    static std::optional<int> partAt(int x, int cellWidth);

    void pressKey(Key key);
    // A typed digit 0 to 9; with Ctrl it sets the qualifier (0 for digits above 4). False when the
    // digit did not fit because the last part is full already (the control beeps); the field counts
    // as modified all the same.
    bool typeDigit(int digit, bool withCtrl);
    // A qualifier chosen from the menu, 0 to 4.
    void chooseQualifier(int qualifier);

private:
    static int maximumOf(int part);
    static int digitsOf(int part);
    // Keeps a part that a key changed within its maximum. Only that part: a stored year above
    // the typing maximum is not lowered by a key pressed in another part.
    void clamp(int changedPart);

    std::uint16_t values[3] = {0, 0, 0};
    int qualifierCode = 0;
    int part = GDate::dayPart;
    int digits = 0;
    bool modified = false;
};
