#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Reading and writing window properties over the connection Qt opened to the X server, for what the
// program tells the window manager beyond what Qt says. GUI thread only.
namespace XcbProperties {

// Qt's connection; null when the program does not show its windows on an X server (Qt's offscreen
// platform in the tests, Wayland).
xcb_connection_t* connection();
xcb_window_t rootWindow(xcb_connection_t* x);
// The atom of that name, asked once; XCB_ATOM_NONE when the server has none.
xcb_atom_t atom(xcb_connection_t* x, const char* name);

// A property's 32-bit values; empty when the window has none of that type.
std::vector<std::uint32_t> values(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
void write(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
           const std::vector<std::uint32_t>& data);

// A request about `window` to the window manager, as a client message to the root window.
void askWindowManager(xcb_connection_t* x, xcb_window_t window, xcb_atom_t request,
                      const std::array<std::uint32_t, 5>& data);

} // namespace XcbProperties
