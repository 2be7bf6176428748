#pragma once

#include <xcb/xcb.h>

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QSocketNotifier;

// A connection of the program's own to the X server, beside the one Qt reads on its own thread: on
// it the program watches how the desktop stacks its top-level windows and waits for the window
// manager's answers without taking any event from Qt or handing any back. The stacking of other
// programs' windows costs the program an event, never a round trip to the server. Only where Qt
// shows the windows on an X server (instance() is null elsewhere, also when the server refuses a
// second connection). GUI thread only.
class DesktopConnection : public QObject {
public:
    using Window = xcb_window_t;

    static DesktopConnection* instance();
    ~DesktopConnection() override;

    // Whether the window manager lists the request or property among those it handles (_NET_SUPPORTED).
    bool announces(const char* name);

    // The top-level window of the desktop that holds `window`: the frame the window manager put
    // around it, or the window itself when it has none.
    Window frameOf(Window window);

    // Calls `restacked(frame, below)` whenever a top-level window of the desktop has been configured
    // (moved, sized or restacked), `below` being the window it now stands directly above (none at
    // the bottom); and `mapped(window)` whenever a watched window (see watch) is mapped or
    // reparented. Until `context` goes.
    void watchStacking(QObject* context, std::function<void(Window frame, Window below)> restacked,
                       std::function<void(Window window)> mapped);
    // Tells `mapped` about this window of the program's own from now on.
    void watch(Window window);
    void unwatch(Window window);

    // Asks the server for the order of the desktop's top-level windows, bottom first; `answer` gets
    // it on the GUI thread once it has come, unless `context` has gone.
    void askStackingOrder(QObject* context, std::function<void(const std::vector<Window>&)> answer);

    // Asks the window manager to put `window` directly above `sibling` (the standard restack
    // request, as a pager sends it).
    void restackAbove(Window window, Window sibling);

    // Asks the window manager what it will put around `window`, not mapped yet
    // (_NET_REQUEST_FRAME_EXTENTS), and waits for the answer on this connection up to `limit`:
    // left, top, right and bottom. Nothing when it does not answer in time.
    std::optional<QMargins> askFrameExtents(Window window, std::chrono::milliseconds limit);

private:
    DesktopConnection(xcb_connection_t* connection, Window root);

    void readEvents();
    void dispatch(const xcb_generic_event_t& event);
    void dispatchHeld();
    void setEventMask(Window window, std::uint32_t mask);
    xcb_atom_t atom(const char* name);

    struct StackingListener {
        QPointer<QObject> context;
        std::function<void(Window, Window)> restacked;
        std::function<void(Window)> mapped;
    };
    struct PendingOrder {
        unsigned int sequence = 0;
        QPointer<QObject> context;
        std::function<void(const std::vector<Window>&)> answer;
    };

    xcb_connection_t* connection;
    Window root;
    QSocketNotifier* notifier = nullptr;
    std::vector<StackingListener> listeners;
    std::vector<PendingOrder> pendingOrders;
    std::vector<Window> watched;
    std::deque<xcb_generic_event_t*> held;   // read while waiting for an answer, dispatched after
};
