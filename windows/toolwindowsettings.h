#pragma once

#include "platform/igeometry.h"
#include "windows/frameplacement.h"

class IProfile;
class QWidget;

// The placement and font of the settings window (profile application OPTIONS) and of the search
// window (SEARCH). They live here from start-up to shut-down; each window reads its own when it is
// built and takes its placement back when the application saves its state.
struct GToolWindowSettings {
    IRectangle rectangle;                     // MINX MINY MAXX MAXY; none saved while empty
    FramePlacement::FontSetting font;         // FONTNAME FONTSIZE, "Helv" 8 until loaded
};

extern GToolWindowSettings optionsWindowSettings;
extern GToolWindowSettings searchWindowSettings;

// Read MAXY, MAXX, MINY, MINX (the rectangle taken once all four were read, its smaller coordinates
// becoming the lower-left corner), then FONTNAME and FONTSIZE (the font taken once both were read).
// The first missing key ends the loader with IException; what follows keeps its value.
void loadOptionsSettings(IProfile& profile);
void loadSearchSettings(IProfile& profile);
// Write MINX, MINY, MAXX, MAXY, FONTNAME, FONTSIZE, every time, also when the window never opened.
void saveOptionsSettings(IProfile& profile);
void saveSearchSettings(IProfile& profile);

// Takes the window's restored placement (never its minimised or maximised one) and its font into
// the settings, at the application's save-state event.
void rememberPlacement(const QWidget& window, GToolWindowSettings& settings);
