#pragma once

class GMankind;

// Links the person edit window into the shell: the EDIT settings loader and saver, and the hooks
// with which the main window toggles the window (command 1074), locks it while busy and re-opens it.
void registerPersonEditWindow(GMankind& database);
