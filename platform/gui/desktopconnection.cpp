/*
 * Keeps a second X connection beside Qt's, used to ask the window manager synchronously about
 * frame extents and focus, and to watch for a new window manager taking over. Replies read while
 * waiting leave other events queued inside xcb, where the socket notifier cannot see them;
 * takeQueued and askFrameExtents move them into held. readEvents runs from the notifier or a
 * queued call and dispatches the held events first, then fresh ones. dispatch turns root-window
 * property changes into window-manager news and frame-extent changes into answers for whenFramed
 * callers, whose waits also decide each window's event mask.
 */
#include "platform/gui/desktopconnection.h"

#include "platform/gui/xcbproperties.h"
#include "platform/gui/xcbreply.h"

#include <poll.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

DesktopConnection* DesktopConnection::instance()
{
    // Built once on the first call; a failure is kept too, so every later call returns null
    // without trying again.
    static DesktopConnection* made = []() -> DesktopConnection* {
        // The display Qt shows its windows on: the one the environment names, as Qt took it.
        if (!XcbProperties::connection())
            return nullptr;
        // With a null display name xcb_connect takes the DISPLAY environment variable and writes
        // its screen number here.
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        // Steps through the roots to that screen: screen 1 skips the first root once. A number
        // beyond the list leaves rem at zero and gives up.
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int skipped = 0; skipped < screenNumber && screen.rem; ++skipped)
            xcb_screen_next(&screen);
        if (!screen.rem) {
            xcb_disconnect(connection);
            return nullptr;
        }
        // Parented to the application object in the constructor, which deletes it with itself.
        return new DesktopConnection(connection, screen.data->root);
    }();
    return made;
}

DesktopConnection::DesktopConnection(xcb_connection_t* connection, Window root)
    : QObject(QCoreApplication::instance()), connection(connection), root(root)
{
    // Another window manager taking over, or saying anew what it handles, is told on the root window.
    setEventMask(root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Wakes readEvents when bytes arrive on the socket, but not for events xcb already queued
    // while reading a reply.
    notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DesktopConnection::readEvents);
    xcb_flush(connection);
}

DesktopConnection::~DesktopConnection()
{
    // Events held but never dispatched were allocated by xcb and are freed here.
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
    // A name the server does not know yields XCB_ATOM_NONE and so counts as not announced.
    return wanted != XCB_ATOM_NONE && std::find(handled.begin(), handled.end(), wanted) != handled.end();
}

std::uint32_t DesktopConnection::eventMaskOf(Window window) const
{
    // Property changes are wanted only while some whenFramed caller waits for this window;
    // otherwise the mask is zero.
    return std::any_of(frameWaits.begin(), frameWaits.end(), [window](const FrameWait& wait) { return wait.window == window; })
               ? XCB_EVENT_MASK_PROPERTY_CHANGE
               : 0;
}

void DesktopConnection::whenFramed(Window window, QObject* context, std::function<void(const QMargins&)> framed)
{
    // Waits whose context has been destroyed are dropped first, so the list does not grow with
    // dead callers.
    std::erase_if(frameWaits, [](const FrameWait& wait) { return wait.context.isNull(); });
    frameWaits.push_back({window, context, std::move(framed)});
    setEventMask(window, eventMaskOf(window));
    xcb_flush(connection);
}

DesktopConnection::Window DesktopConnection::inputFocus()
{
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    takeQueued();
    return reply ? reply->focus : Window(XCB_WINDOW_NONE);
}

void DesktopConnection::giveInputFocus(Window window)
{
    // XCB_INPUT_FOCUS_PARENT makes the focus revert to the window's parent if the window becomes
    // unviewable.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

std::optional<QMargins> DesktopConnection::frameExtentsOf(Window window)
{
    const auto value = XcbProperties::values(connection, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    takeQueued();
    // The property holds left, right, top, bottom, but QMargins takes left, top, right, bottom,
    // hence the swapped middle entries: {4, 4, 24, 4} gives top 24 and right 4.
    if (value.size() != 4)
        return std::nullopt;
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

void DesktopConnection::setEventMask(Window window, std::uint32_t mask)
{
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

std::optional<QMargins> DesktopConnection::askFrameExtents(Window window, std::chrono::milliseconds limit)
{
    // Once a window manager has left a question unanswered, none are asked until dispatch sees a
    // change of _NET_SUPPORTING_WM_CHECK or _NET_SUPPORTED.
    if (!frameQuestionsAnswered)
        return std::nullopt;
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    // The mask that whenFramed waits need is kept and restored afterwards; property change is
    // added only for this wait.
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
            // The top bit of response_type marks events sent by another client and is masked off.
            // Only this window's _NET_FRAME_EXTENTS change ends the wait; everything else is held.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->window == window && change->atom == extents) {
                answered = true;
                std::free(event);
            } else {
                held.push_back(event);
            }
        }
        // Whole milliseconds left: with 30 left, poll waits up to 30; at zero or less the loop
        // ends unanswered.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (answered || left <= 0)
            break;
        pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&wait, 1, int(left));
    }
    setEventMask(window, ownMask);
    // Read even after a timeout; only a missing or malformed property marks the window manager as
    // not answering.
    const std::optional<QMargins> answer = frameExtentsOf(window);
    frameQuestionsAnswered = answer.has_value();
    return answer;
}

void DesktopConnection::readEvents()
{
    readPosted = false;
    // Held events are swapped out first, so events that a handler's round trip holds wait for the
    // next turn instead of extending this one.
    std::deque<xcb_generic_event_t*> turn;
    turn.swap(held);
    // Only the first call may read the socket; the rest take what xcb has already queued, so a
    // turn reads once.
    for (xcb_generic_event_t* event = xcb_poll_for_event(connection); event; event = xcb_poll_for_queued_event(connection))
        turn.push_back(event);
    while (!turn.empty()) {
        const XcbReply<xcb_generic_event_t> event(turn.front());
        turn.pop_front();
        dispatch(*event);
    }
    // A broken connection turns the notifier off, so its socket stops waking readEvents.
    if (xcb_connection_has_error(connection))
        notifier->setEnabled(false);
}

void DesktopConnection::takeQueued()
{
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection))
        held.push_back(event);
    // At most one readEvents call is posted at a time; readEvents clears the flag as it starts.
    if (held.empty() || readPosted)
        return;
    readPosted = true;
    QMetaObject::invokeMethod(this, &DesktopConnection::readEvents, Qt::QueuedConnection);
}

void DesktopConnection::dispatch(const xcb_generic_event_t& event)
{
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return;
    const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    // Any change of _NET_SUPPORTING_WM_CHECK lets the window manager be asked again, but only a
    // new value, not a deletion, tells the watchers.
    if (change.window == root && change.atom == atom("_NET_SUPPORTING_WM_CHECK")) {
        frameQuestionsAnswered = true;   // another window manager, which may answer
        if (change.state == XCB_PROPERTY_NEW_VALUE)
            windowManagerChanged();
    } else if (change.window == root && change.atom == atom("_NET_SUPPORTED")) {
        frameQuestionsAnswered = true;
    } else if (change.window != root && change.atom == atom("_NET_FRAME_EXTENTS"))
        frameExtentsTold(change.window);
}

void DesktopConnection::whenWindowManagerChanges(QObject* context, std::function<void()> changed)
{
    managerWatches.push_back({context, std::move(changed)});
}

void DesktopConnection::windowManagerChanged()
{
    // Watchers whose context is gone are pruned before the calls.
    std::erase_if(managerWatches, [](const ManagerWatch& watch) { return watch.context.isNull(); });
    const std::vector<ManagerWatch> watches = managerWatches;   // a watcher may add another
    for (const ManagerWatch& watch : watches)
        if (watch.context)
            watch.changed();
}

void DesktopConnection::frameExtentsTold(Window window)
{
    const auto waiting =
        std::find_if(frameWaits.begin(), frameWaits.end(), [window](const FrameWait& wait) { return wait.window == window; });
    if (waiting == frameWaits.end())
        return;
    // Copied and erased before the callback, so a callback may call whenFramed again; only the
    // first wait for the window is answered per change.
    const FrameWait wait = *waiting;
    frameWaits.erase(waiting);
    // With no other wait left for the window, its mask drops back to zero.
    setEventMask(wait.window, eventMaskOf(wait.window));
    xcb_flush(connection);
    // The callback runs only with a four-value property and a living context; otherwise the wait
    // ends silently.
    if (const auto margins = frameExtentsOf(wait.window); margins && wait.context)
        wait.framed(*margins);
}
