#include "platform/gui/iwindowplacement.h"
#include "platform/gui/windowmanagerframe.h"

#include "tests/platform/gui/frameansweringdesktop.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>

namespace {

// The times the calling thread has given up the processor of its own accord so far.
long voluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

} // namespace

// The frame a window will get is asked of the window manager before the window is first shown; the
// GUI thread waits for the answer on the X connection, asleep until it comes, not waking every
// millisecond to look. Under X only: offscreen there is no window manager to ask.
TEST(FrameQuestion, UnderXTheAnswerIsAwaitedAsleepOnTheConnection)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    const QMargins frame(3, 22, 4, 5);
    const auto delay = std::chrono::milliseconds(150);
    FrameAnsweringDesktop desktop(frame, delay);
    ASSERT_TRUE(desktop.running());
    QWidget window;
    window.resize(200, 100);

    const long switchesBefore = voluntarySwitches();
    const auto asked = std::chrono::steady_clock::now();
    const auto answer = WindowManagerFrame::expectedMargins(&window);
    const auto waited = std::chrono::steady_clock::now() - asked;
    const long switches = voluntarySwitches() - switchesBefore;

    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, frame);
    EXPECT_EQ(desktop.questions(), 1);
    EXPECT_GE(waited, delay);
    // Woken by the answer and by the odd event meanwhile: a handful. Looking every millisecond
    // would make it about one for each of the 150 milliseconds.
    EXPECT_LT(switches, 30);
    EXPECT_EQ(WindowManagerFrame::expectedMargins(&window), frame) << "kept, not asked again";
    EXPECT_EQ(desktop.questions(), 1);
}

// A window shown a moment ago, which the window manager has framed but Qt has not seen exposed yet:
// its frame is what the window manager said (a window placed beside it then lands right).
TEST(FrameQuestion, UnderXAWindowJustShownHasTheFrameTheWindowManagerTold)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    const QMargins frame(7, 31, 8, 9);
    FrameAnsweringDesktop desktop(frame, std::chrono::milliseconds(0));
    ASSERT_TRUE(desktop.running());
    QWidget window;
    window.resize(200, 100);
    window.show();   // the events that follow are not read before the question
    desktop.tellFramed(xcb_window_t(window.internalWinId()));
    EXPECT_EQ(IWindowPlacement::frameMargins(&window), frame);
}
