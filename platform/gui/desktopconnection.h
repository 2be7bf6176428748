#pragma once

#include <xcb/xcb.h>

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QSocketNotifier;

// A connection of the program's own to the X server, beside the one Qt reads on its own thread: on
// it the program follows how the desktop stacks its top-level windows and waits for the window
// manager's answers without taking any event from Qt or handing any back. The stacking order is
// asked for once and then kept from the server's events, so a restack of another program's window
// costs the program an event, never a round trip to the server. Only where Qt shows the windows on
// an X server (instance() is null elsewhere, also when the server refuses a second connection).
// GUI thread only.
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

    // The window the window manager says the user works in (_NET_ACTIVE_WINDOW); none when none.
    Window activeWindow();

    // Whether a top-level window on the screen (mapped), other than those in `except`, stands above
    // `frame` in the stacking and covers part of one of the windows `over`. Asks the server about
    // each window above it and each of `over`, in one round trip. (Not told by override-redirect:
    // some window managers make their frames so.)
    bool othersShownAbove(Window frame, const std::vector<Window>& except, const std::vector<Window>& over);

    // Reads and handles every event the server has sent so far: Qt reads its own connection on a
    // thread of its own, so what Qt tells (a window activated) may come before this connection has
    // seen the restacks that came first. The listeners may be told meanwhile.
    void catchUp();

    // The desktop's top-level windows (frames, and windows without one), bottom first.
    const std::vector<Window>& stackingOrder() const { return order; }

    // Calls `restacked(moved, before)` whenever top-level windows of the desktop have been restacked,
    // `moved` naming them and `before` being the order until then (a window manager restacks many
    // windows at once, one by one: they are told together, as the server tells them in one go);
    // `settled()` whenever the window manager has published its stacking anew, which it does once a
    // restack of its is over (_NET_CLIENT_LIST_STACKING; see announces); `mapped(window)` whenever
    // a watched window (see watch) is mapped or put into a frame; and `windowManagerChanged()`
    // whenever another window manager takes over or says anew what it handles (what announces
    // answers may change then, and placesAboveSibling is true again). Until `context` goes.
    void watchStacking(QObject* context,
                       std::function<void(const std::vector<Window>& moved, const std::vector<Window>& before)> restacked,
                       std::function<void()> settled, std::function<void(Window window)> mapped,
                       std::function<void()> windowManagerChanged = [] {});
    // Tells `mapped` about this window of the program's own from now on.
    void watch(Window window);
    void unwatch(Window window);

    // Asks the window manager to put `window` directly above `sibling` (the standard restack
    // request, as a pager sends it). Where the window lands tells whether the window manager places
    // windows as asked (see placesAboveSibling), unless the sibling moves as well, or the window is
    // not `judged`: a transient window, which the window manager moves along with its owner and
    // stacks among its other transients as it sees fit whenever it raises the owner meanwhile.
    void restackAbove(Window window, Window sibling, bool judged = true);
    // Whether the window manager puts a window above its sibling as restackAbove asks (true until
    // one has been seen put directly below its sibling instead, as some window managers do).
    bool placesAboveSibling() const { return restacksAsAsked; }

    // Asks the window manager what it will put around `window`, not mapped yet
    // (_NET_REQUEST_FRAME_EXTENTS), and waits for the answer on this connection up to `limit`:
    // left, top, right and bottom. Nothing when it does not answer in time; a window manager that
    // left one question unanswered is asked no more.
    std::optional<QMargins> askFrameExtents(Window window, std::chrono::milliseconds limit);

    // What the window manager says it has put around `window` (_NET_FRAME_EXTENTS), asked now:
    // left, top, right and bottom. Nothing when it has not said.
    std::optional<QMargins> frameExtentsOf(Window window);

    // Calls `framed(margins)` once the window manager has put its frame around `window` and said
    // so (_NET_FRAME_EXTENTS), unless `context` has gone first.
    void whenFramed(Window window, QObject* context, std::function<void(const QMargins&)> framed);

private:
    DesktopConnection(xcb_connection_t* connection, Window root);

    // Events, in the order they are read: each one first keeps the copy of the stacking (follow),
    // then goes to the one function of its kind.
    void readEvents();
    // After each reply: the events xcb read from the socket while waiting for it are queued inside
    // xcb, and the socket notifier does not see them. Held, and handled in this turn of reading
    // events, or soon after when none is under way.
    void takeQueued();
    void dispatchHeld();
    void dispatch(const xcb_generic_event_t& event);
    // Keeps the order as the root window's substructure events tell it.
    void follow(const xcb_generic_event_t& event);
    void place(Window window, std::optional<Window> above);   // above none: at the bottom; nullopt: gone
    // The window manager has published its stacking: its restack is over.
    void stackingPublished();
    // The window manager has said what it put around `window`: a restack asked of it has been
    // handled, and whoever waits for the frame hears it.
    void frameExtentsTold(Window window);
    // A watched window has been mapped or put into a frame.
    void watchedMapped(Window window);
    // _NET_SUPPORTING_WM_CHECK or _NET_SUPPORTED on the root window has changed.
    void windowManagerChanged();
    // Tells the listeners of the windows restacked since they were last told.
    void tellRestacked();

    template <class Call>
    void tellListeners(const Call& call);
    void setEventMask(Window window, std::uint32_t mask);
    // What this connection listens to on one of the program's windows.
    std::uint32_t eventMaskOf(Window window) const;
    xcb_atom_t atom(const char* name);

    struct StackingListener {
        QPointer<QObject> context;
        std::function<void(const std::vector<Window>&, const std::vector<Window>&)> restacked;
        std::function<void()> settled;
        std::function<void(Window)> mapped;
        std::function<void()> windowManagerChanged;
    };

    xcb_connection_t* connection;
    Window root;
    QSocketNotifier* notifier = nullptr;
    std::vector<StackingListener> listeners;
    std::vector<Window> order;
    std::vector<Window> moved;   // restacked since the listeners were last told
    std::vector<Window> orderBeforeMoved;
    struct Restack {
        Window window = XCB_WINDOW_NONE;   // frames
        Window sibling = XCB_WINDOW_NONE;
        // The window asked about, where it stood directly below its sibling already: a window manager
        // that puts it there again moves nothing, so a question asked after the request (the frame
        // extents) tells when the request has been handled.
        Window awaited = XCB_WINDOW_NONE;
    };
    // A window asked to restack stands where the window manager put it: judged.
    void judge(const Restack& asked, bool siblingMoved);
    // Whether `window` stands below `sibling` with no window on the screen between them.
    bool standsDirectlyBelow(Window window, Window sibling);
    std::vector<Restack> restacksAsked;   // not yet seen done, one per window
    bool restacksAsAsked = true;
    // Events told before the order was first read are in it already (sequence numbers below this).
    std::optional<std::uint16_t> orderReadAt;
    std::vector<Window> watched;
    struct FrameWait {
        Window window = XCB_WINDOW_NONE;
        QPointer<QObject> context;
        std::function<void(const QMargins&)> framed;
    };
    std::vector<FrameWait> frameWaits;
    bool frameQuestionsAnswered = true;
    std::deque<xcb_generic_event_t*> held;   // read while waiting for an answer, dispatched after
    bool reading = false;
    bool readPosted = false;
};
