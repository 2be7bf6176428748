#pragma once

// For the end-to-end tests, which drive the program with real keys and mouse clicks on a virtual
// display: when the environment names a folder in ORVAN_TEST_PROBE, the program describes what it
// shows (the windows that the X server has mapped, with their titles and places, the items of an
// open menu, buttons, list lines, the status line) each time a file "request" appears in that
// folder, into the file "answer" there (written whole, then renamed). Without the variable nothing
// is installed.
//
// The description has one record per line, fields separated by tabs, rectangles in screen pixels
// as "x y width height":
//   window  class  title  rectangle  active(0/1)  X window id
//   item    id  text  enabled  checked  rectangle  submenu   (an open menu's entries; id 0: a separator)
//   bar     id  text  enabled  rectangle                  (the drop-downs of a menu bar)
//   button  id  text  enabled  down  rectangle            (tool buttons and push buttons)
//   line    listId  text                                 (lines of a list box)
//   status  text
//   slider  value  enabled
//   field   id  entry|dropdown  rectangle  text             (entry fields and drop-down lists)
//   list    id  row-area rectangle  row height  column widths (space-separated)
//   focus   class  rectangle                             (the window's focus widget)
//   message text                                          (the text of a message box)
//   tree    rectangle                                     (the tree's canvas, while idle)
//   person  PID  surname  current  root  rectangle        (boxes on the tree, while idle)
// Every record after a "window" record belongs to that window. A request that reads
// "close <X window id>" first closes that window, as a window manager's close box would.
void installTestProbe();
