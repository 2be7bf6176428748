#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// What a window manager does for the stacking, on an X display that has none (Xvfb in the tests),
// on a connection of its own, step by step as the test says: it makes top-level windows, restacks
// them, announces what it handles and publishes its stacking; and it answers the standard restack
// request when asked to, as asked or below the sibling. It leaves the display as it found it.
class StackingDesktop {
public:
    StackingDesktop();
    ~StackingDesktop();
    StackingDesktop(const StackingDesktop&) = delete;
    StackingDesktop& operator=(const StackingDesktop&) = delete;

    bool running() const { return connection != nullptr; }

    // A mapped top-level window, on top of the others.
    xcb_window_t window();
    // Puts `window` directly above `sibling`, or at the top where there is none.
    void raise(xcb_window_t window, xcb_window_t sibling = XCB_WINDOW_NONE);
    // Puts `window` below every other, or directly below `sibling`.
    void lower(xcb_window_t window, xcb_window_t sibling = XCB_WINDOW_NONE);
    void unmap(xcb_window_t window);
    void destroy(xcb_window_t window);
    // Puts `window` into a new frame of the desktop's (a window manager's reparenting); the frame.
    xcb_window_t frame(xcb_window_t window);
    // The top-level windows as the server stacks them, bottom first.
    std::vector<xcb_window_t> order();

    // Becomes the window manager that handles these requests and properties (_NET_SUPPORTED, with
    // _NET_SUPPORTING_WM_CHECK naming a window of its), as one that starts anew.
    void announce(const std::vector<const char*>& names);
    // Publishes the stacking (_NET_CLIENT_LIST_STACKING on the root window), as a window manager does
    // once a restack of its is over.
    void publish();

    // The next restack request (_NET_RESTACK_WINDOW) sent to the window manager, waited for up to a
    // bound: the window and its sibling. Nothing when none came.
    struct RestackRequest {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_window_t sibling = XCB_WINDOW_NONE;
    };
    std::optional<RestackRequest> nextRestackRequest(std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The window `window` is transient for (WM_TRANSIENT_FOR); none when it has no owner.
    xcb_window_t transientFor(xcb_window_t window);

    // The server has done everything asked so far.
    void sync();
    xcb_atom_t atom(const char* name);

private:
    void restack(xcb_window_t window, xcb_window_t sibling, std::uint32_t mode);

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> made;
    xcb_window_t checkWindow = XCB_WINDOW_NONE;
};
