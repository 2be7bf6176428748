#pragma once

#include "platform/igeometry.h"
#include "windows/frameplacement.h"

class IProfile;

// The settings of the person edit window, profile application EDIT. They live here from start-up
// to shut-down; the window reads them when it is built and writes placement, font and column widths
// back when the application saves its state, and the settings window changes the options.
struct GEditSettings {
    IRectangle rectangle;                  // MINX MINY MAXX MAXY; none saved while empty
    FramePlacement::FontSetting font;      // FONTNAME FONTSIZE of the editor, "Helv" 8
    int relativePaths = 1;                 // RELATIVE: pictures and files relative to the data file
    int autoFocus = 0;                     // AUTOFOCUS: page 1 takes the focus with a new current person
    int memoWordWrap = 0;                  // MEMOWW
    int floating = 0;                      // FLOAT: no owner instead of the main window
    int userListWidths = 0;                // ULISTMETRIC: packed widths of the user-field grid
    int eventListWidths = 0;               // ELISTMETRIC: packed widths of the events list
};

extern GEditSettings editSettings;

// Reads MAXY, MAXX, MINY, MINX (the rectangle taken once all four were read), FONTNAME, FONTSIZE
// (the font taken once both were read), RELATIVE, AUTOFOCUS, MEMOWW, FLOAT, ULISTMETRIC,
// ELISTMETRIC, and stops at the first missing key by throwing IException; what follows keeps its
// value.
void loadEditSettings(IProfile& profile);
// Writes MINX, MINY, MAXX, MAXY, FONTNAME, FONTSIZE, RELATIVE, AUTOFOCUS, MEMOWW, FLOAT,
// ULISTMETRIC, ELISTMETRIC.
void saveEditSettings(IProfile& profile);
