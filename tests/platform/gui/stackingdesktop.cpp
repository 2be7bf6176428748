/*
 * Acts as a stacking window manager for tests, over its own XCB connection to a display with none:
 * it creates, frames, restacks, unmaps and destroys top-level windows, writes the root properties
 * a window manager owns, and reads restack requests sent to it. Most methods end in sync(), so a
 * query or assertion that follows sees the server after the request, while order() and
 * transientFor() block on a reply instead. made keeps the windows created or framed here, in that
 * order, for publish(); checkWindow keeps the current check window, so announce() can replace it
 * and the destructor can clear the properties.
 */
#include "tests/platform/gui/stackingdesktop.h"

#include "tests/platform/gui/testdesktopconnection.h"

#include <poll.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

StackingDesktop::StackingDesktop()
{
    // open() fills root; where no server takes the connection it stays null, running() reports
    // false and the round trip is skipped.
    connection = TestDesktopConnection::open(root);
    if (connection)
        sync();
}

StackingDesktop::~StackingDesktop()
{
    if (!connection)
        return;
    // The properties exist only once announce() has run; sync() waits until the server has handled
    // the deletes before the connection closes.
    if (checkWindow != XCB_WINDOW_NONE) {
        xcb_delete_property(connection, root, atom("_NET_SUPPORTED"));
        xcb_delete_property(connection, root, atom("_NET_SUPPORTING_WM_CHECK"));
        xcb_delete_property(connection, root, atom("_NET_CLIENT_LIST_STACKING"));
    }
    sync();
    xcb_disconnect(connection);   // its windows go with it
}

xcb_window_t StackingDesktop::window()
{
    const xcb_window_t made = xcb_generate_id(connection);
    // Placed at 10,10 at 100x80 with no border or attributes; a newly created window is stacked on
    // top of its siblings, so once mapped it is the topmost.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, made, root, 10, 10, 100, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(connection, made);
    // The member, which the local name hides here; publish() lists it.
    this->made.push_back(made);
    sync();
    return made;
}

void StackingDesktop::raise(xcb_window_t window, xcb_window_t sibling)
{
    restack(window, sibling, XCB_STACK_MODE_ABOVE);
}

void StackingDesktop::lower(xcb_window_t window, xcb_window_t sibling)
{
    restack(window, sibling, XCB_STACK_MODE_BELOW);
}

void StackingDesktop::restack(xcb_window_t window, xcb_window_t sibling, std::uint32_t mode)
{
    // XCB takes the value list in mask-bit order and SIBLING is the lower bit, so sibling comes
    // first; without a sibling only values[1], the mode, is sent.
    const std::uint32_t values[2]{sibling, mode};
    if (sibling == XCB_WINDOW_NONE)
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &values[1]);
    else
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    sync();
}

void StackingDesktop::unmap(xcb_window_t window)
{
    xcb_unmap_window(connection, window);
    sync();
}

void StackingDesktop::destroy(xcb_window_t window)
{
    xcb_destroy_window(connection, window);
    // Dropped from made so a later publish() does not list it; unmap() leaves a window in made.
    std::erase(made, window);
    sync();
}

xcb_window_t StackingDesktop::frame(xcb_window_t window)
{
    const xcb_window_t frame = xcb_generate_id(connection);
    // A 120x110 frame at 5,5: the 100x80 window at offset 4,20 ends at 104,100, inside it.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, frame, root, 5, 5, 120, 110, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // A mapped window is mapped again by the server after the reparent, so it shows once the frame
    // is mapped.
    xcb_reparent_window(connection, window, frame, 4, 20);
    xcb_map_window(connection, frame);
    made.push_back(frame);
    sync();
    return frame;
}

std::vector<xcb_window_t> StackingDesktop::order()
{
    // The query tree lists children bottom-most first, and the unmapped check window of announce()
    // is among them; with no reply the list is empty, and freeing a null tree does nothing.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    std::vector<xcb_window_t> children;
    if (tree) {
        const xcb_window_t* first = xcb_query_tree_children(tree);
        children.assign(first, first + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
    return children;
}

void StackingDesktop::announce(const std::vector<const char*>& names)
{
    // A window manager that starts anew makes a new check window.
    const xcb_window_t check = xcb_generate_id(connection);
    // An input-only 1x1 window off-screen and never mapped; it exists only for the properties to
    // name it.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, check, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    std::vector<xcb_atom_t> handled;
    for (const char* name : names)
        handled.push_back(atom(name));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                        std::uint32_t(handled.size()), handled.data());
    // The check window names itself and the root names it: the pair clients compare to see that a
    // manager is running.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, check, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32, 1, &check);
    // The old check window goes only after the root names the new one, so the root never names a
    // destroyed window.
    if (checkWindow != XCB_WINDOW_NONE)
        xcb_destroy_window(connection, checkWindow);
    checkWindow = check;
    sync();
}

void StackingDesktop::publish()
{
    // Written in the order of made, creation or framing, whatever raise() or lower() has done
    // since.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 32,
                        std::uint32_t(made.size()), made.data());
    sync();
}

std::optional<StackingDesktop::RestackRequest> StackingDesktop::nextRestackRequest(std::chrono::milliseconds limit)
{
    const xcb_atom_t request = atom("_NET_RESTACK_WINDOW");
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Queued events are drained first; each that is not a restack request is freed and
        // dropped.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            std::optional<RestackRequest> found;
            // The high bit of response_type marks an event sent by a client, as requests to the
            // window manager are, so it is masked off; in the EWMH request the sibling is
            // data32[1].
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == request)
                found = RestackRequest{message->window, message->data.data32[1]};
            std::free(event);
            if (found)
                return found;
        }
        // With a 10 s limit and 3 s spent, poll waits at most 7000 ms; a wakeup without a match
        // loops with what is then left.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A connection in error delivers nothing more, so the wait ends there too.
        if (left <= 0 || xcb_connection_has_error(connection))
            return std::nullopt;
        pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&wait, 1, int(left));
    }
}

xcb_window_t StackingDesktop::transientFor(xcb_window_t window)
{
    // One 32-bit WINDOW item is asked for; no reply, no property or another type or format leaves
    // XCB_WINDOW_NONE.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t owner = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        owner = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return owner;
}

void StackingDesktop::sync()
{
    TestDesktopConnection::roundTrip(connection);
}

xcb_atom_t StackingDesktop::atom(const char* name)
{
    return TestDesktopConnection::atom(connection, name);
}
