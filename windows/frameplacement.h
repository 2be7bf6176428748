#pragma once

#include "platform/igeometry.h"

#include <cstdint>
#include <span>
#include <string>

class IProfile;
class QWidget;

// How the program's top-level windows keep their place and font in the profile: the rectangle under
// MINX, MINY, MAXX, MAXY (y upward, see IWindowPlacement), the font under FONTNAME and FONTSIZE.
// The readers take their keys in the loaders' order and throw IException at the first missing one,
// so that a loader stops there and what follows keeps its default.
namespace FramePlacement {

// A font as the profile keeps it; a plain value, so that settings can hold one before the GUI
// starts.
struct FontSetting {
    std::string name = "Helv";
    int pointSize = 8;
    friend bool operator==(const FontSetting&, const FontSetting&) = default;
};

// Reads MAXY, MAXX, MINY, MINX; the rectangle is given only once all four were read.
IRectangle readRectangle(const IProfile& profile, const std::string& application);
// Writes MINX, MINY, MAXX, MAXY.
void writeRectangle(IProfile& profile, const std::string& application, const IRectangle& rectangle);
// Reads FONTNAME, then FONTSIZE; the font is given only once both were read.
FontSetting readFont(const IProfile& profile, const std::string& application);
void writeFont(IProfile& profile, const std::string& application, const FontSetting& font);

// Reads a switch (0 or 1); any other value gives `fallback`.
int readSwitch(const IProfile& profile, const std::string& application, const std::string& key, int fallback);
// Reads COL1, COL2, ... into `widths`, each taken right after its read; a width out of range is 0.
void readColumnWidths(const IProfile& profile, const std::string& application, std::span<int> widths);
void writeColumnWidths(IProfile& profile, const std::string& application, std::span<const int> widths);

// The right half of a window: its lower-left corner at the middle of the window's bottom edge, half
// its width (towards zero) wide and as high as it.
IRectangle rightHalfOf(const IRectangle& window);
// The main window's rectangle, or the screen's available area when there is no main window.
IRectangle mainWindowRectangle(const QWidget* mainWindow);
// A rectangle of this size centred on another (the halves truncated toward zero).
IRectangle centredOn(const IRectangle& around, ISize size);

} // namespace FramePlacement
