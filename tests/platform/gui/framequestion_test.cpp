#include "platform/gui/iwindowplacement.h"
#include "platform/gui/windowmanagerframe.h"

#include "tests/platform/gui/frameansweringdesktop.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

// The frame a window will get is asked of the window manager before the window is first shown: the
// answer arrives and is kept. Under X only: offscreen there is no window manager to ask.
TEST(FrameQuestion, UnderXTheAnswerArrivesAndIsKept)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    const QMargins frame(3, 22, 4, 5);
    const auto delay = std::chrono::milliseconds(100);
    FrameAnsweringDesktop desktop(frame, delay);
    ASSERT_TRUE(desktop.running());
    QWidget window;
    window.resize(200, 100);

    const auto asked = std::chrono::steady_clock::now();
    const auto answer = WindowManagerFrame::expectedMargins(&window);
    const auto waited = std::chrono::steady_clock::now() - asked;

    ASSERT_TRUE(answer.has_value()) << "the answer did not arrive";
    EXPECT_EQ(*answer, frame);
    EXPECT_EQ(desktop.questions(), 1);
    EXPECT_GE(waited, delay) << "answered before the desktop did";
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

// A window manager that answers long after the moment it is given: the GUI thread goes on without the
// answer once that moment is over, not held until the answer comes. A separate run on a display of its
// own (see tests/CMakeLists.txt): the program asks no more frame questions after one went unanswered.
TEST(FrameQuestionUnanswered, OnXTheWindowIsPlacedWithoutTheAnswerOnceTheMomentIsOver)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    FrameAnsweringDesktop desktop(QMargins(3, 22, 4, 5), std::chrono::seconds(20));
    ASSERT_TRUE(desktop.running());
    QWidget window;
    window.resize(200, 100);

    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(WindowManagerFrame::expectedMargins(&window).has_value());
    // The moment is half a second; the answer would come after 20.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10)) << "held past the moment";
    EXPECT_EQ(desktop.questions(), 1);
    EXPECT_EQ(desktop.answers(), 0) << "held until the answer came";
}
