/*
 * Gives each test desktop its own XCB connection to the default display, the first screen's root,
 * atom lookup and a blocking round trip; open() comes first, and the other calls take the
 * connection it returned.
 */
#include "tests/platform/gui/testdesktopconnection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace TestDesktopConnection {

xcb_connection_t* open(xcb_window_t& root)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an error connection rather than null, and that must still be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // EWMH requests go to the root with the substructure masks, so selecting SubstructureNotify
    // lets them reach this connection.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    return connection;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void roundTrip(xcb_connection_t* connection)
{
    // GetInputFocus has a reply and replies come in order, so once it arrives every earlier
    // request has been handled.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace TestDesktopConnection
