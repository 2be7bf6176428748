#pragma once

#include <xcb/xcb.h>

// What the test desktops share: a connection of their own to the X server, listening on the root
// window's substructure, where requests to the window manager arrive as client messages.
namespace TestDesktopConnection {

// The connection and the screen's root window; null where no X server takes one.
xcb_connection_t* open(xcb_window_t& root);
xcb_atom_t atom(xcb_connection_t* connection, const char* name);
// Waits until the server has handled every request sent so far.
void roundTrip(xcb_connection_t* connection);

} // namespace TestDesktopConnection
