#pragma once

#include <xcb/xcb.h>

#include <QMargins>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// What a window manager does for the frame question on an X display that has none (Xvfb in the
// tests): it announces _NET_REQUEST_FRAME_EXTENTS and _NET_FRAME_EXTENTS and answers each question after `delay` with
// `frame` (_NET_FRAME_EXTENTS on the window), on a connection and thread of its own, while it lives;
// a question still waiting for its delay when the desktop goes is left unanswered.
class FrameAnsweringDesktop {
public:
    FrameAnsweringDesktop(QMargins frame, std::chrono::milliseconds delay);
    ~FrameAnsweringDesktop();
    FrameAnsweringDesktop(const FrameAnsweringDesktop&) = delete;
    FrameAnsweringDesktop& operator=(const FrameAnsweringDesktop&) = delete;

    bool running() const { return connection != nullptr; }
    // Says that `window`, shown, has been given the frame, as a window manager says once it framed it.
    void tellFramed(xcb_window_t window);
    int questions() const { return asked; }
    int answers() const { return answered; }

private:
    void answer();
    void setFrameExtents(xcb_window_t window);
    xcb_atom_t atom(const char* name);

    QMargins frame;
    std::chrono::milliseconds delay;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::mutex stopLock;
    std::condition_variable stopped;
    bool stopping = false;   // under stopLock
    std::atomic<int> asked{0};
    std::atomic<int> answered{0};
    std::thread answering;
};
