#pragma once

#include "platform/igeometry.h"
#include "windows/frameplacement.h"
#include "windows/gpersonlist.h"

#include <string>

class IProfile;

// The settings of the person list window, profile application LIST. They live here from start-up
// to shut-down; the window reads them when it is built and writes placement, font and sort key back
// when the application saves its state, and the column widths when it is destroyed.
struct GListSettings {
    IRectangle rectangle;                     // MINX MINY MAXX MAXY; none saved while empty
    int maximized = 0;                        // MAXED
    FramePlacement::FontSetting font;         // FONTNAME FONTSIZE, "Helv" 8
    std::string sortKey{'\x03', '\x04'};      // SORT: surname, then first names
    int floating = 0;                         // FLOAT: no owner instead of the main window
    GPersonList::ColumnWidths widths{};       // COL1 to COL8; 0 lets the list choose
};

extern GListSettings listSettings;

// Reads MAXY, MAXX, MINY, MINX (the rectangle taken once all four were read), MAXED, FONTNAME,
// FONTSIZE (the font taken once both were read), SORT, FLOAT, COL1 to COL8, and stops at the first
// missing key by throwing IException; what follows keeps its value.
void loadListSettings(IProfile& profile);
// Writes MINX, MINY, MAXX, MAXY, MAXED, FONTNAME, FONTSIZE, SORT, FLOAT, COL1 to COL8.
void saveListSettings(IProfile& profile);
