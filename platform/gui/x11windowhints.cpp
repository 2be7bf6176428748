#include "platform/gui/x11windowhints.h"

#include "platform/gui/xcbproperties.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace X11WindowHints {

namespace {

using XcbProperties::atom;
using XcbProperties::connection;
using XcbProperties::rootWindow;
using XcbProperties::text;
using XcbProperties::values;
using XcbProperties::write;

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
    return connection() != nullptr;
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
    // As a pager asks (source 2): a window manager may pass over an application's own request to
    // raise a window that is not active.
    XcbProperties::askWindowManager(x, idOf(window), atom(x, "_NET_RESTACK_WINDOW"),
                                    {2,                         // source: a pager
                                     XCB_WINDOW_NONE,           // no sibling: the top of its layer
                                     XCB_STACK_MODE_ABOVE});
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
