#pragma once

#include "platform/igeometry.h"

#include <atomic>

class IProfile;

// The shell's own settings, profile application MAIN, with their built-in defaults. They live in
// these globals from start-up to shut-down; the main window and the settings window change them.
extern IRectangle mainWindowRect;   // MINX MINY MAXX MAXY, y upward; an empty one means none saved
extern int mainWindowMaximized;     // MAXED
extern int reopenEditWindow;        // EDIT: the person edit window was open at the last exit
extern int personListWasOpen;       // LIST
extern int eventWindowWasOpen;      // EVNT
extern int toolBarOnTop;            // BBARTOP: 1 above the tree, 0 below
extern int toolBarVisible;          // BBARVIS
extern int backupOnSave;            // DOBACKUP: saving first copies the old file to a backup
// IMPPRES: 1 suppresses the import's question on unconnected persons. Atomic: a running script reads
// it on its own thread while the settings window may change it.
extern std::atomic<int> impPresOption;
extern int flatToolButtons;         // BLB: 1 flat tool buttons, 0 always framed

// Restores every default (tests, and a start without a profile).
void resetMainSettings();

// The date display format of the locale, taken at start-up before the profile is read, so that a
// DATE key in the profile overrides it. A separator that is not a printable ASCII character
// falls back to '.'.
void initDateFormat();

// Takes a separator from '.', '-', '/', 'x' (else '.') and an order from 'D', 'M', 'Y' (else 'D'),
// each on its own.
void validateDateFormat(char separator, char order);

// Reads MAIN: DATE (its absence is ignored), then the rectangle (taken only when all four corners
// were read), then the other keys one by one. A missing key throws IException and leaves the keys
// after it at their values.
void loadMainSettings(IProfile& profile);
void saveMainSettings(IProfile& profile);

void setBackupOnSave(int value);
int getBackupOnSave();
void setImpPresOption(int value);
int getImpPresOption();
// Also re-styles the main window's tool buttons at once (through the hook the main window sets).
void setFlatToolButtons(int value);
int getFlatToolButtons();
void setFlatToolButtonsHook(void (*restyle)(int flat));
