#include "platform/gui/x11windowhints.h"

#include "platform/gui/xcbproperties.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace X11WindowHints {

namespace {

using XcbProperties::atom;
using XcbProperties::connection;

// Not winId(): on a window that has no X window yet, it marks the window native, and Qt then gives
// every widget of the window's parent (the owner's menu bar, its client area) an X window too.
xcb_window_t idOf(const QWidget* window)
{
    QWidget* topLevel = window->window();
    topLevel->createWinId();
    return xcb_window_t(topLevel->internalWinId());
}

} // namespace

bool onX11()
{
    return connection() != nullptr;
}

void leaveWindowList(QWidget* window)
{
    xcb_connection_t* x = connection();
    if (!x)
        return;
    const xcb_window_t id = idOf(window);
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    std::vector<std::uint32_t> states = XcbProperties::values(x, id, state, XCB_ATOM_ATOM);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t wanted = atom(x, name);
        if (std::find(states.begin(), states.end(), wanted) == states.end())
            states.push_back(wanted);
    }
    XcbProperties::write(x, id, state, XCB_ATOM_ATOM, states);
    xcb_flush(x);
}

void setTransientFor(QWidget* window, const QWidget* owner)
{
    xcb_connection_t* x = connection();
    if (!x || !window->internalWinId())
        return;
    if (owner)
        XcbProperties::write(x, idOf(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {idOf(owner)});
    else
        xcb_delete_property(x, idOf(window), XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_flush(x);
}

} // namespace X11WindowHints
