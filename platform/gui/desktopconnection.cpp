#include "platform/gui/desktopconnection.h"

#include "platform/gui/xcbproperties.h"
#include "platform/gui/xcbreply.h"

#include <poll.h>

#include <QCoreApplication>
#include <QRect>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

DesktopConnection* DesktopConnection::instance()
{
    static DesktopConnection* made = []() -> DesktopConnection* {
        // The display Qt shows its windows on: the one the environment names, as Qt took it.
        if (!XcbProperties::connection())
            return nullptr;
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int skipped = 0; skipped < screenNumber && screen.rem; ++skipped)
            xcb_screen_next(&screen);
        if (!screen.rem) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return new DesktopConnection(connection, screen.data->root);
    }();
    return made;
}

DesktopConnection::DesktopConnection(xcb_connection_t* connection, Window root)
    : QObject(QCoreApplication::instance()), connection(connection), root(root)
{
    // Every top-level window's configuration (its place in the stacking among them) is told to
    // whoever listens on the root window's substructure; the window manager's own account of the
    // stacking is a property of the root window.
    setEventMask(root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    const xcb_query_tree_cookie_t asked = xcb_query_tree(connection, root);
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, asked, nullptr));
    if (tree) {
        const Window* children = xcb_query_tree_children(tree.get());
        order.assign(children, children + xcb_query_tree_children_length(tree.get()));
        orderReadAt = std::uint16_t(asked.sequence);
    }
    notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DesktopConnection::readEvents);
    takeQueued();
}

DesktopConnection::~DesktopConnection()
{
    for (xcb_generic_event_t* event : held)
        std::free(event);
    xcb_disconnect(connection);
}

xcb_atom_t DesktopConnection::atom(const char* name)
{
    const xcb_atom_t known = XcbProperties::atom(connection, name);
    takeQueued();   // a round trip the first time
    return known;
}

bool DesktopConnection::announces(const char* name)
{
    const xcb_atom_t wanted = atom(name);
    const auto handled = XcbProperties::values(connection, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    takeQueued();
    return wanted != XCB_ATOM_NONE && std::find(handled.begin(), handled.end(), wanted) != handled.end();
}

DesktopConnection::Window DesktopConnection::frameOf(Window window)
{
    // Up the tree to the child of the root window; a few levels at most (a frame and a wrapper).
    for (Window at = window;;) {
        const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, at), nullptr));
        takeQueued();
        if (!tree)
            return window;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return at;
        at = tree->parent;
    }
}

void DesktopConnection::watchStacking(QObject* context,
                                      std::function<void(const std::vector<Window>&, const std::vector<Window>&)> restacked,
                                      std::function<void()> settled, std::function<void(Window)> mapped,
                                      std::function<void()> windowManagerChanged)
{
    listeners.push_back({context, std::move(restacked), std::move(settled), std::move(mapped), std::move(windowManagerChanged)});
}

void DesktopConnection::watch(Window window)
{
    if (std::find(watched.begin(), watched.end(), window) != watched.end())
        return;
    watched.push_back(window);
    setEventMask(window, eventMaskOf(window));
    xcb_flush(connection);
}

void DesktopConnection::unwatch(Window window)
{
    const auto found = std::find(watched.begin(), watched.end(), window);
    if (found == watched.end())
        return;
    watched.erase(found);
    setEventMask(window, eventMaskOf(window));
    xcb_flush(connection);
}

std::uint32_t DesktopConnection::eventMaskOf(Window window) const
{
    std::uint32_t mask = 0;
    if (std::find(watched.begin(), watched.end(), window) != watched.end())
        mask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (std::any_of(frameWaits.begin(), frameWaits.end(), [window](const FrameWait& wait) { return wait.window == window; }) ||
        std::any_of(restacksAsked.begin(), restacksAsked.end(), [window](const Restack& asked) { return asked.awaited == window; }))
        mask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
    return mask;
}

void DesktopConnection::whenFramed(Window window, QObject* context, std::function<void(const QMargins&)> framed)
{
    std::erase_if(frameWaits, [](const FrameWait& wait) { return wait.context.isNull(); });
    frameWaits.push_back({window, context, std::move(framed)});
    setEventMask(window, eventMaskOf(window));
    xcb_flush(connection);
}

std::optional<QMargins> DesktopConnection::frameExtentsOf(Window window)
{
    const auto value = XcbProperties::values(connection, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    takeQueued();
    if (value.size() != 4)
        return std::nullopt;
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

void DesktopConnection::setEventMask(Window window, std::uint32_t mask)
{
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

DesktopConnection::Window DesktopConnection::activeWindow()
{
    const std::vector<std::uint32_t> active = XcbProperties::values(connection, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    takeQueued();
    return active.empty() ? Window(XCB_WINDOW_NONE) : Window(active.front());
}

bool DesktopConnection::othersShownAbove(Window frame, const std::vector<Window>& except, const std::vector<Window>& over)
{
    const auto at = std::find(order.begin(), order.end(), frame);
    if (at == order.end())
        return false;
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Asked> asked;
    for (auto above = at + 1; above != order.end(); ++above)
        if (std::find(except.begin(), except.end(), *above) == except.end())
            asked.push_back({xcb_get_window_attributes(connection, *above), xcb_get_geometry(connection, *above)});
    std::vector<xcb_get_geometry_cookie_t> coveredAsked;
    for (const Window window : over)
        coveredAsked.push_back(xcb_get_geometry(connection, window));
    // Top-level windows are placed in the root window's coordinates, their border outside.
    const auto placeOf = [](const xcb_get_geometry_reply_t& geometry) {
        return QRect(geometry.x, geometry.y, geometry.width + 2 * geometry.border_width,
                     geometry.height + 2 * geometry.border_width);
    };
    std::vector<QRect> covered;
    for (const xcb_get_geometry_cookie_t cookie : coveredAsked)
        if (const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, cookie, nullptr)); geometry)
            covered.push_back(placeOf(*geometry));
    // Windows nobody sees are left out: input-only ones, and the toolkits' and window managers' own
    // of a pixel or three.
    bool shown = false;
    for (const Asked& window : asked) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, window.attributes, nullptr));
        const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, window.geometry, nullptr));
        if (shown || !attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
            geometry->width <= 3 || geometry->height <= 3)
            continue;
        const QRect place = placeOf(*geometry);
        shown = std::any_of(covered.begin(), covered.end(), [&place](const QRect& area) { return area.intersects(place); });
    }
    takeQueued();
    return shown;
}

void DesktopConnection::restackAbove(Window window, Window sibling, bool judged)
{
    Restack asked{frameOf(window), frameOf(sibling)};
    // One request judged per window: a window manager that ignores them leaves no growing list.
    const auto before = std::find_if(restacksAsked.begin(), restacksAsked.end(),
                                     [&asked](const Restack& earlier) { return earlier.window == asked.window; });
    if (before != restacksAsked.end()) {
        const Window awaited = before->awaited;
        restacksAsked.erase(before);
        if (awaited != XCB_WINDOW_NONE)
            setEventMask(awaited, eventMaskOf(awaited));
    }
    const bool directlyBelow = judged && standsDirectlyBelow(asked.window, asked.sibling);
    XcbProperties::askWindowManager(connection, window, atom("_NET_RESTACK_WINDOW"),
                                    {2,   // source: a pager, which a window manager does not pass over
                                     sibling, XCB_STACK_MODE_ABOVE});
    if (!judged)
        return;
    if (directlyBelow) {
        asked.awaited = window;
        restacksAsked.push_back(asked);
        setEventMask(window, eventMaskOf(window));
        XcbProperties::askWindowManager(connection, window, atom("_NET_REQUEST_FRAME_EXTENTS"), {});
        return;
    }
    restacksAsked.push_back(asked);
}

std::optional<QMargins> DesktopConnection::askFrameExtents(Window window, std::chrono::milliseconds limit)
{
    if (!frameQuestionsAnswered)
        return std::nullopt;
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    const std::uint32_t ownMask = eventMaskOf(window);
    setEventMask(window, ownMask | XCB_EVENT_MASK_PROPERTY_CHANGE);
    XcbProperties::askWindowManager(connection, window, atom("_NET_REQUEST_FRAME_EXTENTS"), {});

    // The answer is the property's change on the window; whatever else comes meanwhile is held
    // and handed on once the GUI thread is back in its event loop.
    const auto deadline = Clock::now() + limit;
    bool answered = false;
    while (!answered && !xcb_connection_has_error(connection)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->window == window && change->atom == extents) {
                answered = true;
                std::free(event);
            } else {
                held.push_back(event);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (answered || left <= 0)
            break;
        pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&wait, 1, int(left));
    }
    setEventMask(window, ownMask);
    const std::optional<QMargins> answer = frameExtentsOf(window);
    frameQuestionsAnswered = answer.has_value();
    return answer;
}

void DesktopConnection::catchUp()
{
    // Whatever the server sent before its reply to a round trip comes before the reply.
    XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    takeQueued();
    if (!reading)
        readEvents();
}

void DesktopConnection::readEvents()
{
    readPosted = false;
    reading = true;
    // Until nothing is left: a listener's round trip may have queued more.
    do {
        dispatchHeld();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const XcbReply<xcb_generic_event_t> owned(event);
            dispatch(*event);
            dispatchHeld();   // queued during its round trips: before what the socket holds now
        }
        tellRestacked();
    } while (!held.empty());
    reading = false;
    if (xcb_connection_has_error(connection))
        notifier->setEnabled(false);
}

void DesktopConnection::takeQueued()
{
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection))
        held.push_back(event);
    if (held.empty() || reading || readPosted)
        return;
    // A round trip outside the reading of events (the program asked of its own accord): read
    // once the GUI thread is back in its event loop.
    readPosted = true;
    QMetaObject::invokeMethod(this, &DesktopConnection::readEvents, Qt::QueuedConnection);
}

void DesktopConnection::tellRestacked()
{
    if (moved.empty())
        return;
    const std::vector<Window> before = std::move(orderBeforeMoved);
    const std::vector<Window> restacked = std::move(moved);
    moved.clear();
    // Where the window manager put the windows it was asked to restack.
    std::vector<Window> noLongerAwaited;
    std::erase_if(restacksAsked, [&](const Restack& asked) {
        if (std::find(restacked.begin(), restacked.end(), asked.window) == restacked.end())
            return false;
        judge(asked, std::find(restacked.begin(), restacked.end(), asked.sibling) != restacked.end());
        if (asked.awaited != XCB_WINDOW_NONE)
            noLongerAwaited.push_back(asked.awaited);
        return true;
    });
    for (const Window window : noLongerAwaited)
        setEventMask(window, eventMaskOf(window));
    tellListeners([&](const StackingListener& listener) { listener.restacked(restacked, before); });
}

template <class Call>
void DesktopConnection::tellListeners(const Call& call)
{
    std::erase_if(listeners, [](const StackingListener& listener) { return listener.context.isNull(); });
    // A listener may ask for more, and so add to the list it is called from.
    const auto now = listeners;
    for (const StackingListener& listener : now)
        if (listener.context)
            call(listener);
}

void DesktopConnection::judge(const Restack& asked, bool siblingMoved)
{
    if (!siblingMoved && standsDirectlyBelow(asked.window, asked.sibling))
        restacksAsAsked = false;
}

bool DesktopConnection::standsDirectlyBelow(Window window, Window sibling)
{
    const auto at = std::find(order.begin(), order.end(), window);
    const auto siblingAt = std::find(order.begin(), order.end(), sibling);
    if (at == order.end() || siblingAt == order.end() || siblingAt < at)
        return false;
    // Among the windows on the screen: unmapped and input-only windows between them do not count.
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (auto between = at + 1; between != siblingAt; ++between)
        asked.push_back(xcb_get_window_attributes(connection, *between));
    bool shownBetween = false;
    for (const xcb_get_window_attributes_cookie_t cookie : asked) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(connection, cookie, nullptr));
        shownBetween = shownBetween || (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                                        attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT);
    }
    if (!asked.empty())
        takeQueued();
    return !shownBetween;
}

void DesktopConnection::dispatchHeld()
{
    while (!held.empty()) {
        XcbReply<xcb_generic_event_t> event(held.front());
        held.pop_front();
        dispatch(*event);
    }
}

void DesktopConnection::dispatch(const xcb_generic_event_t& event)
{
    follow(event);
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (change.window == root && change.atom == atom("_NET_CLIENT_LIST_STACKING"))
            stackingPublished();
        else if (change.window == root && (change.atom == atom("_NET_SUPPORTING_WM_CHECK") || change.atom == atom("_NET_SUPPORTED")))
            windowManagerChanged();
        else if (change.window != root && change.atom == atom("_NET_FRAME_EXTENTS"))
            frameExtentsTold(change.window);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (map.event != root)
            watchedMapped(map.window);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (reparent.event != root)
            watchedMapped(reparent.window);
        break;
    }
    default:
        break;
    }
}

void DesktopConnection::stackingPublished()
{
    // The restacks until now are the window manager's last; what comes next is another.
    tellRestacked();
    tellListeners([](const StackingListener& listener) { listener.settled(); });
}

void DesktopConnection::frameExtentsTold(Window window)
{
    // The window manager has handled a restack asked before the question: where it moved nothing,
    // the window stands where it put it.
    const auto awaited = std::find_if(restacksAsked.begin(), restacksAsked.end(),
                                      [window](const Restack& asked) { return asked.awaited == window; });
    if (awaited != restacksAsked.end()) {
        const Restack asked = *awaited;
        restacksAsked.erase(awaited);
        setEventMask(asked.awaited, eventMaskOf(asked.awaited));
        const bool asAskedBefore = restacksAsAsked;
        judge(asked, false);
        if (asAskedBefore && !restacksAsAsked && std::find(moved.begin(), moved.end(), asked.window) == moved.end()) {
            // Told as a restack, so that the listeners see it.
            if (moved.empty())
                orderBeforeMoved = order;
            moved.push_back(asked.window);
        }
    }
    const auto waiting =
        std::find_if(frameWaits.begin(), frameWaits.end(), [window](const FrameWait& wait) { return wait.window == window; });
    if (waiting == frameWaits.end())
        return;
    const FrameWait wait = *waiting;
    frameWaits.erase(waiting);
    setEventMask(wait.window, eventMaskOf(wait.window));
    xcb_flush(connection);
    if (const auto margins = frameExtentsOf(wait.window); margins && wait.context)
        wait.framed(*margins);
}

void DesktopConnection::windowManagerChanged()
{
    // What was seen of the window manager before is no longer known, nor whether the restacks asked
    // of the one before are ever answered.
    restacksAsAsked = true;
    frameQuestionsAnswered = true;
    std::vector<Restack> dropped;
    dropped.swap(restacksAsked);
    for (const Restack& asked : dropped)
        if (asked.awaited != XCB_WINDOW_NONE)
            setEventMask(asked.awaited, eventMaskOf(asked.awaited));
    tellListeners([](const StackingListener& listener) { listener.windowManagerChanged(); });
}

void DesktopConnection::watchedMapped(Window window)
{
    tellListeners([window](const StackingListener& listener) { listener.mapped(window); });
}

void DesktopConnection::follow(const xcb_generic_event_t& event)
{
    if (orderReadAt) {
        if (std::int16_t(std::uint16_t(event.sequence - *orderReadAt)) < 0)
            return;   // in the order already
        orderReadAt.reset();
    }
    switch (event.response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (created.parent == root && std::find(order.begin(), order.end(), created.window) == order.end())
            order.push_back(created.window);   // on top of its siblings
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (destroyed.event == root)
            place(destroyed.window, std::nullopt);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& reparented = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (reparented.event != root)
            break;
        if (reparented.parent != root)
            place(reparented.window, std::nullopt);
        else if (std::find(order.begin(), order.end(), reparented.window) == order.end())
            order.push_back(reparented.window);
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configured = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configured.event == root)
            place(configured.window, configured.above_sibling);
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto& circulated = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
        if (circulated.event != root)
            break;
        place(circulated.window, circulated.place == XCB_PLACE_ON_TOP
                                     ? (order.empty() ? Window(XCB_WINDOW_NONE) : order.back())
                                     : Window(XCB_WINDOW_NONE));
        break;
    }
    default:
        break;
    }
}

void DesktopConnection::place(Window window, std::optional<Window> above)
{
    // Every configuration of a top-level window comes here, a move or a resize as well: the order
    // is copied only when a restack begins.
    const auto at = std::find(order.begin(), order.end(), window);
    if (at == order.end() && !above)
        return;
    const long wasAt = at == order.end() ? -1 : long(at - order.begin());
    if (at != order.end())
        order.erase(at);
    if (!above)
        return;
    const auto sibling = *above == XCB_WINDOW_NONE ? order.end() : std::find(order.begin(), order.end(), *above);
    auto placed = order.end();
    if (*above == XCB_WINDOW_NONE)
        placed = order.insert(order.begin(), window);
    else if (sibling == order.end())
        placed = order.insert(order.end(), window);   // a sibling not known: kept on top, as windows come
    else
        placed = order.insert(sibling + 1, window);
    const long isAt = long(placed - order.begin());
    if (isAt == wasAt || std::find(moved.begin(), moved.end(), window) != moved.end())
        return;
    if (moved.empty()) {
        orderBeforeMoved = order;
        orderBeforeMoved.erase(orderBeforeMoved.begin() + isAt);
        if (wasAt >= 0)
            orderBeforeMoved.insert(orderBeforeMoved.begin() + wasAt, window);
    }
    moved.push_back(window);
}
