#pragma once

#include "platform/igeometry.h"
#include "windows/frameplacement.h"
#include "windows/geventlist.h"

class IProfile;

// The settings of the event window, profile application GEvents. They live here from start-up to
// shut-down; the window reads them when it is built and writes its placement back when the
// application saves its state, the column widths when it is destroyed. The font is kept in the
// profile but not applied: the window always uses "Helv" 8.
struct GEventsSettings {
    IRectangle rectangle;                     // MINX MINY MAXX MAXY; none saved while empty
    int maximized = 0;                        // MAXED
    FramePlacement::FontSetting font;         // FONTNAME FONTSIZE
    GEventList::ColumnWidths widths{};        // COL1 to COL5; 0 lets the list choose
    int floating = 0;                         // no owner instead of the main window; not kept
};

extern GEventsSettings eventsSettings;

// Reads MAXY, MAXX, MINY, MINX (the rectangle taken once all four were read), MAXED, FONTNAME,
// FONTSIZE (the font taken once both were read), COL1 to COL5, and stops at the first missing key
// by throwing IException; what follows keeps its value.
void loadEventsSettings(IProfile& profile);
// Writes MINX, MINY, MAXX, MAXY, MAXED, FONTNAME, FONTSIZE, COL1 to COL5.
void saveEventsSettings(IProfile& profile);
