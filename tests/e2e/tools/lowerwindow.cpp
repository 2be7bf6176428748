// Lowers a top-level window behind the others as a window menu's "Lower" asks the window manager to:
// a configure request for the bottom of the stack. Usage: lowerwindow WINDOW-ID.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    const xcb_void_cookie_t done = xcb_configure_window_checked(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    xcb_generic_error_t* error = xcb_request_check(connection, done);
    const int code = error ? 1 : 0;
    std::free(error);
    xcb_disconnect(connection);
    return code;
}
