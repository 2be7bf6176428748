#pragma once

#include "scripting/gscriptwindow.h"

#include <cstddef>

class GScriptManager;
class QWidget;

// Starts a script the way the Scripts menu offers it: index 0 lets the user choose in the run
// dialog, index i (1..count) takes entry i of the manager's list. The chosen script becomes the
// manager's current one, and its output window (owned by `owner`) opens and runs it.
//
// True when the output window was opened: the busy state that the caller entered stays on until the
// window reports the end of the output through links.outputEnded. False when the dialog was
// cancelled, or the script file is not there or the script could not be started (a message box
// says so, and nothing runs): the caller leaves the busy state itself then. GUI thread only.
bool runScript(GScriptManager& manager, QWidget* owner, std::size_t index, const GScriptWindow::Links& links);
