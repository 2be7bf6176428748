/*
 * Keeps its own copy of the root window's child order, bottom first, on an X connection of its
 * own, and updates it from substructure events. The constructor subscribes to those events before
 * it reads the tree, and remembers the sequence number of that read, so that older events already
 * reflected in the tree are skipped. ordersSince makes one round trip, drains every queued event,
 * passes each through place, and records the order after each event that changed it. frameOf walks
 * up the parent chain to the window that sits directly under the root.
 */
#include "tests/e2e/stackingfollower.h"

#include "platform/gui/xcbreply.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

StackingFollower::StackingFollower(const std::string& display)
{
    connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // disconnected. Setting connection to null afterwards makes connected() false and keeps the
    // destructor from disconnecting it again.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        return;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The subscription comes before the tree query. A restack that happens between the two is then
    // both in the tree and in the event stream, and the sequence check drops the event copy.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_tree_cookie_t asked = xcb_query_tree(connection, root);
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, asked, nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        order.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // Events carry only the low 16 bits of the sequence number, so only those bits are kept.
    orderReadAt = std::uint16_t(asked.sequence);
}

StackingFollower::~StackingFollower()
{
    if (connection)
        xcb_disconnect(connection);
}

xcb_window_t StackingFollower::frameOf(xcb_window_t window)
{
    for (xcb_window_t at = window;;) {
        // One round trip per level. If a query fails, or the parent is the root or none, the
        // window reached so far is returned. For a top-level window that is the window itself.
        const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, at), nullptr));
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return at;
        at = tree->parent;
    }
}

std::vector<std::vector<xcb_window_t>> StackingFollower::ordersSince()
{
    // A round trip: every event the server sent before its reply has come.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::vector<std::vector<xcb_window_t>> orders;
    while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
        // A wrap-safe comparison of sequence numbers. With orderReadAt 65530, an event numbered 3
        // gives (3 - 65530) mod 65536 = 9, which is applied, while one numbered 65520 gives -10,
        // which is skipped.
        if (std::int16_t(std::uint16_t(event->sequence - orderReadAt)) < 0)
            continue;   // in the order already
        const std::vector<xcb_window_t> before = order;
        // Clearing the high bit makes events sent by SendEvent count like the server's own.
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configured = reinterpret_cast<const xcb_configure_notify_event_t&>(*event);
            place(configured.window, configured.above_sibling);
            break;
        }
        case XCB_CREATE_NOTIFY:
            // The X server stacks a newly created window above its siblings.
            place(reinterpret_cast<const xcb_create_notify_event_t&>(*event).window, topmost());
            break;
        case XCB_DESTROY_NOTIFY:
            place(reinterpret_cast<const xcb_destroy_notify_event_t&>(*event).window, std::nullopt);
            break;
        case XCB_REPARENT_NOTIFY: {
            const auto& reparented = reinterpret_cast<const xcb_reparent_notify_event_t&>(*event);
            // A window reparented to the root goes on top. A window reparented away from the root,
            // for example into a frame, leaves the list.
            place(reparented.window, reparented.parent == root ? std::optional(topmost()) : std::nullopt);
            break;
        }
        default:
            break;
        }
        // Only changed orders are recorded, so an event that moves nothing adds no entry.
        if (order != before)
            orders.push_back(order);
    }
    return orders;
}

xcb_window_t StackingFollower::topmost() const
{
    return order.empty() ? xcb_window_t(XCB_WINDOW_NONE) : order.back();
}

// Above none: at the bottom; nullopt: no longer a top-level window.
void StackingFollower::place(xcb_window_t window, std::optional<xcb_window_t> above)
{
    // Erasing first keeps each window in the list only once. nullopt ends here, after the removal.
    std::erase(order, window);
    if (!above)
        return;
    // The sibling is searched after the erase. For [A,B,C], place(A, B) leaves [B,C] and then
    // inserts A after B, giving [B,A,C]. An unknown sibling puts the window on top.
    const auto sibling = std::find(order.begin(), order.end(), *above);
    if (*above == XCB_WINDOW_NONE)
        order.insert(order.begin(), window);
    else
        order.insert(sibling == order.end() ? order.end() : sibling + 1, window);
}
