#pragma once

class GMankind;

// Links the person list window and the event window into the program: their LIST and GEvents
// settings loaders and savers, the main window's hooks that open, close, lock and raise them, and
// the person pop-up menu that the person list shows for a row.
void registerListWindows(GMankind& database);
// Takes all of it back (at the end of the program, before the database goes).
void forgetListWindows();
