#pragma once

class GMankind;

// Links the settings and search windows into the program: their OPTIONS and SEARCH settings
// loaders and savers, the main window's hooks that open, turn, close, lock and raise the settings
// window and open the search window, and the shell's switches that the settings window shows.
void registerOptionsAndSearchWindows(GMankind& database);
// Takes all of it back (at the end of the program, before the database goes).
void forgetOptionsAndSearchWindows();
