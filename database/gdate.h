#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

class IFont;
class IGraphicContext;
struct IPoint;
struct ISize;

// The date display format, program-wide; set from the system's country settings and the settings
// window. `dateOrder` 'D' is day, month, year; 'M' month, day, year; any other letter year, month, day.
// Atomic because the settings window changes them on the GUI thread while a script formats dates on
// its own.
extern std::atomic<char> dateSeparator;  // initially '.'
extern std::atomic<char> dateOrder;      // initially 'D'

// A genealogical date: every part may be missing, and it may carry a qualifier. Four bytes, held
// exactly as in the data file: day, month, then a little-endian word with the year in bits 0-12 and
// the qualifier in bits 13-15. Read as one little-endian 32-bit number: day bits 0-7, month 8-15,
// year 16-28, qualifier 29-31.
class GDate {
public:
    // Date parts as the display code numbers them.
    static constexpr int dayPart = 0;
    static constexpr int monthPart = 1;
    static constexpr int yearPart = 2;

    static constexpr int maximumYear = 8191;
    static constexpr int maximumQualifier = 4;

    GDate() = default;  // unset: all four bytes 0
    // A year above 8191 is stored as 8191, a qualifier above 4 as 0; nothing else is checked.
    GDate(std::uint8_t day, std::uint8_t month, std::uint16_t year, std::uint16_t qualifier = 0);

    // The four bytes as one little-endian number, and back; the file reader and writer use these, so
    // that whatever a file holds (qualifier 5 to 7, a day 200) is kept unchanged.
    static GDate fromBits(std::uint32_t bits);
    std::uint32_t bits() const { return value; }

    int getDay() const { return int(value & 0xFF); }
    int getMonth() const { return int(value >> 8 & 0xFF); }
    int getYear() const { return int(value >> 16 & 0x1FFF); }
    int getQualifier() const { return int(value >> 29); }

    // True when any bit is set: a date holding only a qualifier counts as set.
    bool isSet() const { return value != 0; }

    // By year, then month, then day; a missing part counts as 0 and the qualifier is ignored.
    bool operator<(const GDate& other) const { return sortKey() < other.sortKey(); }
    bool operator<=(const GDate& other) const { return sortKey() <= other.sortKey(); }
    bool operator==(const GDate& other) const = default;  // all four bytes
    // The number that the order compares: year, month and day without the qualifier.
    std::uint32_t sortKey() const { return value & 0x1FFFFFFF; }

    // day + 31 * month + 365 * year: an approximate day count for differences between dates.
    unsigned dayNumber() const;

    // The one-line form: the qualifier character, then the three fields in `dateOrder` with
    // `dateSeparator` between them; "--" or "----" for a missing part. 11 characters for every date
    // whose day and month are at most 99 (the plus-minus sign is one character of two UTF-8 bytes).
    std::string asString() const;

    // The character that stands for a qualifier code: blank, "±", ">", "<", "?"; "?" for codes 5 to
    // 7, which only a damaged or foreign file can hold.
    static const char* qualifierText(int qualifier);

    // Part order of the display format (pure logic the date drawing and date entry share): the
    // order index is 0 for 'D', 1 for 'M', 2 for 'Y' (and 0 for any other letter).
    static int orderIndex();
    static int firstField();
    static int lastField();
    // The part after or before `part`; after the last comes the last, before the first the first.
    static int nextField(int part);
    static int previousField(int part);
    // The character cell where `part` starts in a drawn date (cell 0 holds the qualifier), and its
    // width in cells: day 2, month 2, year 4.
    static int fieldStartCell(int part);
    static int fieldWidthCells(int part);

    // Drawing a date part by part at fixed character columns (cell width w = the width of '2' in
    // the font), so that dates drawn under each other line up. Defined with the window controls,
    // which link the graphic context; the database itself never draws.
    // The size of a drawn date: 11 cells wide, the font's maximum character height high.
    static ISize textSize(const IFont& font);
    // The horizontal extent of a part from the date's origin: (start * w, (start + width) * w).
    static std::pair<int, int> fieldRect(int part, const IFont& font);
    // Draws `date` with its baseline at `origin` in the context's pen colour; `font` is the
    // context's font, used to measure. With `blanks` false a part that is not given is skipped with
    // its separator; with `blanks` true only its separator is drawn.
    static void draw(const GDate& date, IGraphicContext& context, IPoint origin, const IFont& font,
                     bool blanks);

private:
    std::uint32_t value = 0;
};
