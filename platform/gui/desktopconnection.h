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
// it the program waits for the window manager's answers without taking any event from Qt or handing
// any back. Only where Qt shows the windows on an X server (instance() is null elsewhere, also when
// the server refuses a second connection). GUI thread only.
class DesktopConnection : public QObject {
public:
    using Window = xcb_window_t;

    static DesktopConnection* instance();
    ~DesktopConnection() override;

    // Whether the window manager lists the request or property among those it handles (_NET_SUPPORTED).
    bool announces(const char* name);

    // Asks the window manager what it will put around `window`, not mapped yet
    // (_NET_REQUEST_FRAME_EXTENTS), and waits for the answer on this connection up to `limit`:
    // left, top, right and bottom. Nothing when it does not answer in time; a window manager that
    // left one question unanswered is asked no more (until another takes over).
    std::optional<QMargins> askFrameExtents(Window window, std::chrono::milliseconds limit);

    // What the window manager says it has put around `window` (_NET_FRAME_EXTENTS), asked now:
    // left, top, right and bottom. Nothing when it has not said.
    std::optional<QMargins> frameExtentsOf(Window window);

    // Calls `framed(margins)` once the window manager has put its frame around `window` and said
    // so (_NET_FRAME_EXTENTS), unless `context` has gone first.
    void whenFramed(Window window, QObject* context, std::function<void(const QMargins&)> framed);

    // The window that has the keyboard now, as the server says; and the keyboard given to `window`
    // directly, without asking the window manager.
    Window inputFocus();
    void giveInputFocus(Window window);

    // Calls `changed()` whenever another window manager takes the screen, while `context` lives. It
    // announces itself on the root window (_NET_SUPPORTING_WM_CHECK) before it takes the windows
    // there on; fluxbox claims no WM_S0 selection.
    void whenWindowManagerChanges(QObject* context, std::function<void()> changed);

private:
    DesktopConnection(xcb_connection_t* connection, Window root);

    // One turn of reading events: those held, then what one read of the socket brings. What a
    // handler's round trip holds meanwhile waits for the next turn, which the event loop runs.
    void readEvents();
    // After each reply: the events xcb read from the socket while waiting for it are queued inside
    // xcb, and the socket notifier does not see them. Held for the next turn of reading events.
    void takeQueued();
    void dispatch(const xcb_generic_event_t& event);
    // The window manager has said what it put around `window`: whoever waits for the frame hears it.
    void frameExtentsTold(Window window);
    void windowManagerChanged();

    void setEventMask(Window window, std::uint32_t mask);
    // What this connection listens to on one of the program's windows.
    std::uint32_t eventMaskOf(Window window) const;
    xcb_atom_t atom(const char* name);

    xcb_connection_t* connection;
    Window root;
    QSocketNotifier* notifier = nullptr;
    struct FrameWait {
        Window window = XCB_WINDOW_NONE;
        QPointer<QObject> context;
        std::function<void(const QMargins&)> framed;
    };
    std::vector<FrameWait> frameWaits;
    struct ManagerWatch {
        QPointer<QObject> context;
        std::function<void()> changed;
    };
    std::vector<ManagerWatch> managerWatches;
    bool frameQuestionsAnswered = true;
    std::deque<xcb_generic_event_t*> held;   // read while waiting for an answer, dispatched after
    bool readPosted = false;
};
