/*
 * Packs genealogical dates into one 32-bit value and renders them with the program-wide dateOrder
 * and dateSeparator. The static field helpers answer from small tables, indexed by order index and
 * part: which part comes first, last, next or before, and at which character cell it is drawn.
 */
#include "database/gdate.h"

std::atomic<char> dateSeparator = '.';
std::atomic<char> dateOrder = 'D';

namespace {

// Indexed by order index, then part.
constexpr int startCells[3][3] = {{1, 4, 7}, {4, 1, 7}, {9, 6, 1}};
constexpr int widthCells[3] = {2, 2, 4};
constexpr int firstParts[3] = {GDate::dayPart, GDate::monthPart, GDate::yearPart};
constexpr int lastParts[3] = {GDate::yearPart, GDate::yearPart, GDate::dayPart};
// Row 'D' {1, 2, 2} reads: after day comes month, after month comes year, and year leads to itself
// as the last part; partsBefore likewise lets the first part lead to itself.
constexpr int partsAfter[3][3] = {{1, 2, 2}, {2, 0, 2}, {0, 0, 1}};
constexpr int partsBefore[3][3] = {{0, 0, 1}, {1, 1, 0}, {1, 2, 2}};

// An out-of-range part is pulled to day or year, so every table lookup stays inside its three
// columns: -1 reads as day, 5 as year.
int clampedPart(int part)
{
    return part < GDate::dayPart ? GDate::dayPart : part > GDate::yearPart ? GDate::yearPart : part;
}

std::string field(int value, int width)
{
    // A missing part (0) shows as dashes; a value wider than the field, such as day 200, is kept
    // whole rather than cut.
    if (value == 0)
        return std::string(std::size_t(width), '-');
    std::string digits = std::to_string(value);
    if (digits.size() < std::size_t(width))
        digits.insert(0, std::size_t(width) - digits.size(), '0');
    return digits;
}

}  // namespace

GDate::GDate(std::uint8_t day, std::uint8_t month, std::uint16_t year, std::uint16_t qualifier)
{
    // Example: year 9000 becomes 8191 and qualifier 6 becomes 0, while day 40 or month 13 go in
    // unchanged.
    const std::uint32_t storedYear = year > maximumYear ? maximumYear : year;
    const std::uint32_t storedQualifier = qualifier > maximumQualifier ? 0 : qualifier;
    value = std::uint32_t(day) | std::uint32_t(month) << 8 | storedYear << 16 | storedQualifier << 29;
}

GDate GDate::fromBits(std::uint32_t bits)
{
    GDate date;
    date.value = bits;
    return date;
}

unsigned GDate::dayNumber() const
{
    return unsigned(getDay()) + 31u * unsigned(getMonth()) + 365u * unsigned(getYear());
}

const char* GDate::qualifierText(int qualifier)
{
    static constexpr const char* texts[] = {" ", "\u00B1", ">", "<", "?"};
    return qualifier >= 0 && qualifier <= maximumQualifier ? texts[qualifier] : "?";
}

std::string GDate::asString() const
{
    const std::string day = field(getDay(), 2);
    const std::string month = field(getMonth(), 2);
    const std::string year = field(getYear(), 4);
    std::string text = qualifierText(getQualifier());
    // Read once, so that a change by the settings window meanwhile cannot mix two formats.
    const char fieldOrder = dateOrder;
    const char separator = dateSeparator;
    const std::string* order[3];
    if (fieldOrder == 'D')
        order[0] = &day, order[1] = &month, order[2] = &year;
    else if (fieldOrder == 'M')
        order[0] = &month, order[1] = &day, order[2] = &year;
    else  // 'Y' and any other letter
        order[0] = &year, order[1] = &month, order[2] = &day;
    // With 'D', '.' and 5 March 1990 without qualifier this gives " 05.03.1990"; with 'M' it gives
    // " 03.05.1990".
    text += *order[0];
    text += separator;
    text += *order[1];
    text += separator;
    text += *order[2];
    return text;
}

int GDate::orderIndex()
{
    return dateOrder == 'M' ? 1 : dateOrder == 'Y' ? 2 : 0;
}

int GDate::firstField()
{
    return firstParts[orderIndex()];
}

int GDate::lastField()
{
    return lastParts[orderIndex()];
}

int GDate::nextField(int part)
{
    return partsAfter[orderIndex()][clampedPart(part)];
}

int GDate::previousField(int part)
{
    return partsBefore[orderIndex()][clampedPart(part)];
}

int GDate::fieldStartCell(int part)
{
    return startCells[orderIndex()][clampedPart(part)];
}

int GDate::fieldWidthCells(int part)
{
    return widthCells[clampedPart(part)];
}
