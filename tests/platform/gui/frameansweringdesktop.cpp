#include "tests/platform/gui/frameansweringdesktop.h"

#include <poll.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

FrameAnsweringDesktop::FrameAnsweringDesktop(QMargins frame, std::chrono::milliseconds delay) : frame(frame), delay(delay)
{
    xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(opened)) {
        xcb_disconnect(opened);
        return;
    }
    connection = opened;
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The question is a client message to the root window, sent to whoever listens on its substructure.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t handled[2]{atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 2, handled);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));   // all done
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
        poll(&wait, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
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
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));   // done
}

void FrameAnsweringDesktop::setFrameExtents(xcb_window_t window)
{
    const std::uint32_t value[4]{std::uint32_t(frame.left()), std::uint32_t(frame.right()), std::uint32_t(frame.top()),
                                 std::uint32_t(frame.bottom())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4, value);
}

xcb_atom_t FrameAnsweringDesktop::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}
