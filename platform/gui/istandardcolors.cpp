/*
 * Maps each of the 16 standard colour indices to a fixed RGB colour and back, rejecting indices
 * outside the range.
 */
#include "platform/gui/istandardcolors.h"

#include <array>

namespace IStandardColors {
namespace {

struct Rgb {
    int red, green, blue;
};

// Entries follow the Index enum's order, as red, green, blue components.
constexpr std::array<Rgb, count> table{{
    {255, 255, 255}, {0, 0, 255},   {255, 0, 0},   {255, 0, 255},
    {0, 255, 0},     {0, 255, 255}, {255, 255, 0}, {0, 0, 0},
    {131, 131, 131}, {0, 0, 170},   {128, 0, 0},   {170, 0, 170},
    {0, 146, 0},     {0, 146, 170}, {128, 128, 0}, {204, 204, 204},
}};

} // namespace

std::optional<QColor> color(int index)
{
    if (!isValidIndex(index))
        return std::nullopt;
    const Rgb& rgb = table[std::size_t(index)];
    return QColor(rgb.red, rgb.green, rgb.blue);
}

std::optional<int> indexOf(const QColor& wanted)
{
    // Compares rgb() values, which hold red, green and blue with alpha forced opaque, so a
    // colour's transparency never prevents a match.
    for (int index = 0; index < count; ++index)
        if (color(index)->rgb() == wanted.rgb())
            return index;
    return std::nullopt;
}

} // namespace IStandardColors
