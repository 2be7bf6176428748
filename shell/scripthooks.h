#pragma once

class GMankind;

// Links scripting into the shell: the REXXSCRIPTS and REXX settings loader and saver, and the
// hook with which the main window runs a script (command 1420 and the numbered Scripts menu
// entries): the run dialog or the chosen entry, its output window owned by the main window, the
// IMPPRES option handed to the script, and the end of the output reported to the main window.
// The script manager is the one `scriptManagerPointer` names when the hook runs.
void registerScripts(GMankind& database);
// Takes the hook back (at the end of the program, before the database goes).
void forgetScripts();
