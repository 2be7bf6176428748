#pragma once

// The valid ranges of the profile's kinds of value, shared by every settings loader (see
// IProfile::integerInRange). A value outside its range is not taken: the setting keeps its default.
namespace SettingRange {

// Window rectangles, in desktop pixels.
constexpr long lowestCoordinate = -32768;
constexpr long highestCoordinate = 32767;
// Font sizes in points that still draw readable text in a box or a list row.
constexpr long lowestPointSize = 1;
constexpr long highestPointSize = 144;
// Switches: 0 off, 1 on.
constexpr long lowestSwitch = 0;
constexpr long highestSwitch = 1;
// Column widths in pixels; 0 lets the list choose.
constexpr long lowestWidth = 0;
constexpr long highestWidth = 32767;
// Indexes of the 16 standard colours.
constexpr long lowestColour = 0;
constexpr long highestColour = 15;

} // namespace SettingRange
