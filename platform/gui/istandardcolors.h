#pragma once

#include <QColor>

#include <optional>

// The 16 standard colours, exchanged between the tree settings, the colour palette and the lists as
// an index 0 to 15 (0 white, 1 blue, 2 red, 3 pink, 4 green, 5 cyan, 6 yellow, 7 black, 8 dark grey,
// 9 dark blue, 10 dark red, 11 dark pink, 12 dark green, 13 dark cyan, 14 brown, 15 pale grey).
namespace IStandardColors {

constexpr int count = 16;

enum Index : int {
    white = 0, blue, red, pink, green, cyan, yellow, black,
    darkGrey, darkBlue, darkRed, darkPink, darkGreen, darkCyan, brown, paleGrey
};

constexpr bool isValidIndex(int index) { return index >= 0 && index < count; }

// The colour of an index; none for an index outside 0 to 15 (a damaged setting), which callers ignore.
std::optional<QColor> color(int index);

// The index of a colour that is one of the 16 exactly; none otherwise.
std::optional<int> indexOf(const QColor& color);

} // namespace IStandardColors
