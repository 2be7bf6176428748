#include "platform/gui/windowmanagerframe.h"

#include "platform/gui/xcbproperties.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>

namespace WindowManagerFrame {

namespace {

constexpr const char* askedProperty = "orvanFrameAsked";
constexpr const char* answerProperty = "orvanExpectedFrame";

// A window manager answers within milliseconds; past this the window is placed without the answer.
constexpr auto answerTime = std::chrono::milliseconds(500);
constexpr auto pollInterval = std::chrono::milliseconds(1);

using XcbProperties::atom;

// Whether the window manager lists the request among those it handles (_NET_SUPPORTED).
bool isHandled(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request)
{
    const auto handled = XcbProperties::values(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(handled.begin(), handled.end(), request) != handled.end();
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), once the window manager has set it.
std::optional<QMargins> extentsOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const auto value = XcbProperties::values(connection, window, extents, XCB_ATOM_CARDINAL);
    if (value.size() != 4)
        return std::nullopt;
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

std::optional<QMargins> ask(const QWidget* widget)
{
    xcb_connection_t* connection = XcbProperties::connection();
    if (!connection)
        return std::nullopt;
    // Not winId(): on a window that has none yet, it marks the window native, and Qt then gives
    // every widget of the window's parent (the owner's menu bar, its client area) an X window too.
    auto* created = const_cast<QWidget*>(widget);
    created->createWinId();
    const auto window = xcb_window_t(created->internalWinId());
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE
        || !isHandled(connection, XcbProperties::rootWindow(connection), request))
        return std::nullopt;

    XcbProperties::askWindowManager(connection, window, request, {});
    const auto deadline = std::chrono::steady_clock::now() + answerTime;
    for (;;) {
        if (const auto answer = extentsOf(connection, window, extents))
            return answer;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace

std::optional<QMargins> expectedMargins(const QWidget* window)
{
    // Only an unmapped window may be asked about; a shown one is framed, or about to be.
    if (!window || !window->isWindow() || window->isVisible())
        return std::nullopt;
    // The window's properties cache the answer, which the window manager gives once per window.
    auto* cache = const_cast<QWidget*>(window);
    if (!cache->property(askedProperty).toBool()) {
        cache->setProperty(askedProperty, true);
        if (const auto answer = ask(window))
            cache->setProperty(answerProperty, QVariant::fromValue(*answer));
    }
    const QVariant answer = cache->property(answerProperty);
    return answer.isValid() ? std::optional<QMargins>(answer.value<QMargins>()) : std::nullopt;
}

} // namespace WindowManagerFrame
