#include "platform/gui/x11windowhints.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace X11WindowHints {

namespace {

xcb_connection_t* connection()
{
    if (!onX11())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    static std::map<std::string, xcb_atom_t> known;
    if (const auto found = known.find(name); found != known.end())
        return found->second;
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        known[name] = value;
    return value;
}

// A property's 32-bit values; empty when the window has none of that type.
std::vector<std::uint32_t> values(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 1024), nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

std::string text(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 256), nullptr), &std::free);
    if (!reply || reply->format != 8 || reply->type != type)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

void write(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
           const std::vector<std::uint32_t>& data)
{
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, property, type, 32, std::uint32_t(data.size()), data.data());
}

xcb_window_t rootWindow(xcb_connection_t* x)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Hears the window manager republish its stacking order on the root window (Qt already listens to
// the root window's property changes).
class StackingWatch : public QAbstractNativeEventFilter {
public:
    static StackingWatch& instance()
    {
        static StackingWatch* watch = [] {
            auto* made = new StackingWatch;
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *watch;
    }

    void add(QObject* context, std::function<void()> restacked)
    {
        listeners.emplace_back(context, std::move(restacked));
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        xcb_connection_t* x = connection();
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (!x || change->window != rootWindow(x) || change->atom != atom(x, "_NET_CLIENT_LIST_STACKING"))
            return false;
        std::erase_if(listeners, [](const auto& listener) { return listener.first.isNull(); });
        // A listener may raise windows, and so add to the list it is called from.
        const auto now = listeners;
        for (const auto& [context, restacked] : now)
            if (context)
                restacked();
        return false;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
};

xcb_window_t idOf(QWidget* window)
{
    return xcb_window_t(window->window()->winId());
}

} // namespace

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool windowManagerIsOpenbox()
{
    xcb_connection_t* x = connection();
    if (!x)
        return false;
    // The window manager names itself on the window it announces on the root window.
    const auto check = values(x, rootWindow(x), atom(x, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.empty())
        return false;
    return text(x, check.front(), atom(x, "_NET_WM_NAME"), atom(x, "UTF8_STRING")) == "Openbox";
}

void declareToolBar(QWidget* window)
{
    xcb_connection_t* x = connection();
    if (!x)
        return;
    write(x, idOf(window), atom(x, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, {atom(x, "_NET_WM_WINDOW_TYPE_TOOLBAR")});
    xcb_flush(x);
}

void leaveWindowList(QWidget* window)
{
    xcb_connection_t* x = connection();
    if (!x)
        return;
    const xcb_window_t id = idOf(window);
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    std::vector<std::uint32_t> states = values(x, id, state, XCB_ATOM_ATOM);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t wanted = atom(x, name);
        if (std::find(states.begin(), states.end(), wanted) == states.end())
            states.push_back(wanted);
    }
    write(x, id, state, XCB_ATOM_ATOM, states);
    xcb_flush(x);
}

bool raise(QWidget* window)
{
    xcb_connection_t* x = connection();
    if (!x)
        return false;
    // As a pager asks (source 2): a window manager may refuse an application's own request to
    // raise a window that is not active (openbox does once the windows' user times say so).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = idOf(window);
    message.type = atom(x, "_NET_RESTACK_WINDOW");
    message.data.data32[0] = 2;                 // source: a pager
    message.data.data32[1] = XCB_WINDOW_NONE;   // no sibling: the top of its layer
    message.data.data32[2] = XCB_STACK_MODE_ABOVE;
    xcb_send_event(x, 0, rootWindow(x), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x);
    return true;
}

std::vector<unsigned long> stackingOrder()
{
    xcb_connection_t* x = connection();
    if (!x)
        return {};
    const auto listed = values(x, rootWindow(x), atom(x, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    return std::vector<unsigned long>(listed.begin(), listed.end());
}

void watchStacking(QObject* context, std::function<void()> restacked)
{
    if (connection())
        StackingWatch::instance().add(context, std::move(restacked));
}

} // namespace X11WindowHints
