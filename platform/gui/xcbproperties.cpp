/*
 * Thin helpers over xcb for Qt's own X connection. connection() yields that connection, or null
 * when the program is not on X, and atom() interns names with a cache kept for the whole process.
 * values() and write() read and replace 32-bit window properties, and askWindowManager() sends a
 * 32-bit client message to the root window. Every call takes the connection as a parameter, so
 * callers fetch it once from connection() and must skip the rest when it is null.
 */
#include "platform/gui/xcbproperties.h"

#include "platform/gui/xcbreply.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>
#include <map>

namespace XcbProperties {

namespace {

// Reads up to `length` 32-bit units from offset 0 and does not delete the property. It yields null
// when the request fails or when the format or type differs from what was asked, so callers see a
// missing property and a mistyped one alike.
XcbReply<xcb_get_property_reply_t> property(xcb_connection_t* x, xcb_window_t window, xcb_atom_t name,
                                            xcb_atom_t type, std::uint32_t length, std::uint8_t format)
{
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, type, 0, length), nullptr));
    if (!reply || reply->format != format || reply->type != type)
        return nullptr;
    return reply;
}

} // namespace

xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* x)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    // Interned atoms are cached by name for the life of the process. A failed lookup is not
    // cached, so that name is asked of the server again on the next call.
    static std::map<std::string, xcb_atom_t> known;
    if (const auto found = known.find(name); found != known.end())
        return found->second;
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        known[name] = value;
    return value;
}

std::vector<std::uint32_t> values(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // The length is in 32-bit units, so at most 4096 values are returned.
    const auto reply = XcbProperties::property(x, window, property, type, 4096, 32);
    if (!reply)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is given in bytes, hence the division by 4: 12 bytes give 3 values.
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

void write(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
           const std::vector<std::uint32_t>& data)
{
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, property, type, 32, std::uint32_t(data.size()), data.data());
}

void askWindowManager(xcb_connection_t* x, xcb_window_t window, xcb_atom_t request,
                      const std::array<std::uint32_t, 5>& data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    std::copy(data.begin(), data.end(), message.data.data32);
    // The two substructure masks are the ones a window manager selects on the root window. The
    // flush sends the message at once rather than with the next request.
    xcb_send_event(x, 0, rootWindow(x), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x);
}

} // namespace XcbProperties
