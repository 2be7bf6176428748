#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Follows the stacking of a display's top-level windows (the root window's children) event by event,
// from the moment it is made: every order the X server went through, not only the last, so that a
// window that stood behind another for a moment shows. On a connection of its own.
class StackingFollower {
public:
    explicit StackingFollower(const std::string& display);
    ~StackingFollower();
    StackingFollower(const StackingFollower&) = delete;
    StackingFollower& operator=(const StackingFollower&) = delete;

    bool connected() const { return connection != nullptr; }
    // The top-level window that holds `window`: the window manager's frame around it.
    xcb_window_t frameOf(xcb_window_t window);
    // The orders (top-level windows, bottom first) after each restack the server has told since the
    // last call.
    std::vector<std::vector<xcb_window_t>> ordersSince();

private:
    void place(xcb_window_t window, std::optional<xcb_window_t> above);
    xcb_window_t topmost() const;   // none when there is no window

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> order;   // bottom first
    std::uint16_t orderReadAt = 0;     // events told before it are in the order already
};
