#include "platform/gui/desktopconnection.h"

#include "tests/platform/gui/frameansweringdesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

namespace {

using Window = DesktopConnection::Window;

// The program's connection to the desktop and a test desktop that says when it framed a window,
// under X only.
class DesktopConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
        connection = DesktopConnection::instance();
        ASSERT_TRUE(connection);
        ASSERT_TRUE(desktop.running());
        framedWindow.createWinId();
        window = Window(framedWindow.internalWinId());
    }

    DesktopConnection* connection = nullptr;
    FrameAnsweringDesktop desktop{QMargins(2, 20, 3, 4), std::chrono::milliseconds(0)};
    QWidget framedWindow;
    Window window = XCB_WINDOW_NONE;
    QObject context;
};

} // namespace

// A round trip of the program's reads what the socket holds while it waits for its reply: the
// events that came meanwhile are handled, though the socket is empty then.
TEST_F(DesktopConnectionTest, UnderXEventsThatCameDuringARoundTripAreHandled)
{
    bool framed = false;
    connection->whenFramed(window, &context, [&](const QMargins&) { framed = true; });
    connection->frameExtentsOf(window);   // the wait is at the server
    desktop.tellFramed(window);           // done, and told to the program's connection
    connection->frameExtentsOf(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return framed; }, 5000)) << "the event stayed unread";
}

// Events that come during the handling of events (a handler's round trip) wait for a turn of their
// own: the event loop runs between, however many follow one another.
TEST_F(DesktopConnectionTest, UnderXEventsAreReadOneTurnAtATime)
{
    constexpr int longest = 200;
    int step = 0;
    bool stop = false;
    std::function<void()> next = [&] {
        connection->whenFramed(window, &context, [&](const QMargins&) {
            if (stop || ++step == longest)
                return;
            next();
            connection->frameExtentsOf(window);   // the listening is at the server
            desktop.tellFramed(window);
            connection->frameExtentsOf(window);   // the next step's event read meanwhile
        });
    };
    next();
    connection->frameExtentsOf(window);
    desktop.tellFramed(window);
    connection->frameExtentsOf(window);
    int stepsBeforeTheLoopRan = -1;
    QMetaObject::invokeMethod(
        &context, [&] { stepsBeforeTheLoopRan = std::exchange(stop, true) ? -1 : step; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stop; }, 5000));
    EXPECT_LT(stepsBeforeTheLoopRan, 5) << "the steps kept the event loop waiting";
}
