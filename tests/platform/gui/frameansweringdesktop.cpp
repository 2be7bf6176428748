/*
 * Plays a window manager's part in the frame question on its own X connection: the constructor
 * announces the two atoms on the root window and starts a thread that answers each request after
 * the delay, tellFramed sets the extents at once, and the destructor stops the thread before it
 * removes the announcement.
 */
#include "tests/platform/gui/frameansweringdesktop.h"

#include "tests/platform/gui/testdesktopconnection.h"

#include <poll.h>

#include <cstdint>
#include <cstdlib>

FrameAnsweringDesktop::FrameAnsweringDesktop(QMargins frame, std::chrono::milliseconds delay) : frame(frame), delay(delay)
{
    connection = TestDesktopConnection::open(root);
    // Without a connection no thread starts, running() is false and the destructor does nothing.
    if (!connection)
        return;
    const xcb_atom_t handled[2]{atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 2, handled);
    TestDesktopConnection::roundTrip(connection);   // all done
    answering = std::thread([this] { answer(); });
}

FrameAnsweringDesktop::~FrameAnsweringDesktop()
{
    if (!connection)
        return;
    {
        std::scoped_lock guard(stopLock);
        stopping = true;
    }
    // Wakes a thread waiting out its delay, so that question goes unanswered and the join comes at
    // once; the thread uses the connection, so it is closed only after the join.
    stopped.notify_all();
    answering.join();
    xcb_delete_property(connection, root, atom("_NET_SUPPORTED"));
    xcb_disconnect(connection);
}

void FrameAnsweringDesktop::answer()
{
    const xcb_atom_t question = atom("_NET_REQUEST_FRAME_EXTENTS");
    std::unique_lock guard(stopLock);
    while (!stopping) {
        guard.unlock();
        pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
        // Waits at most 20 ms for input so stopping is checked that often, with the lock released
        // so the destructor can take it.
        poll(&wait, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The mask drops the bit that marks an event sent by another client, which a request
            // sent to the root window carries.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == question) {
                ++asked;
                guard.lock();
                const bool going = stopped.wait_for(guard, delay, [this] { return stopping; });
                guard.unlock();
                if (!going) {
                    ++answered;   // counted before a waiting window can see it
                    setFrameExtents(message->window);
                    xcb_flush(connection);
                }
            }
            std::free(event);
        }
        guard.lock();
    }
}

void FrameAnsweringDesktop::tellFramed(xcb_window_t window)
{
    setFrameExtents(window);
    TestDesktopConnection::roundTrip(connection);   // done
}

void FrameAnsweringDesktop::setFrameExtents(xcb_window_t window)
{
    // The property holds left, right, top, bottom, so QMargins(2, 20, 3, 4) is stored as 2, 3, 20,
    // 4.
    const std::uint32_t value[4]{std::uint32_t(frame.left()), std::uint32_t(frame.right()), std::uint32_t(frame.top()),
                                 std::uint32_t(frame.bottom())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4, value);
}

xcb_atom_t FrameAnsweringDesktop::atom(const char* name)
{
    return TestDesktopConnection::atom(connection, name);
}
