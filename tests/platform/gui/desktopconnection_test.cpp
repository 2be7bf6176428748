#include "platform/gui/desktopconnection.h"
#include "platform/gui/ownedwindow.h"

#include "tests/platform/gui/stackingdesktop.h"

#include <QGuiApplication>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

using Window = DesktopConnection::Window;

// Whether `upper` stands above `lower` in the order (bottom first).
bool standsAbove(const std::vector<Window>& order, Window upper, Window lower)
{
    const auto high = std::find(order.begin(), order.end(), upper);
    const auto low = std::find(order.begin(), order.end(), lower);
    return high != order.end() && low != order.end() && high > low;
}

// The program's connection to the desktop, and a test desktop beside it, under X only.
class DesktopConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
        connection = DesktopConnection::instance();
        ASSERT_TRUE(connection);
        ASSERT_TRUE(desktop.running());
    }

    // Waits, with a bound, until the connection's copy of the stacking shows it.
    bool becomesAbove(Window upper, Window lower)
    {
        return QTest::qWaitFor([&] { return standsAbove(connection->stackingOrder(), upper, lower); }, 5000);
    }

    // Listens to the connection until the test ends: the restacks told, each as the windows moved.
    void listen()
    {
        connection->watchStacking(
            &context, [this](const std::vector<Window>& moved, const std::vector<Window>&) { restacks.push_back(moved); },
            [this] { ++settles; }, [](Window) {});
    }

    // Shows the owner and a window it owns, over part of it; the window.
    static QWidget* showWithOwnedWindow(QWidget& owner)
    {
        owner.setGeometry(50, 50, 400, 300);
        owner.show();
        auto* window = new QWidget(&owner, OwnedWindow::framedFlags());
        OwnedWindow::adopt(window, true);
        window->setGeometry(100, 100, 200, 150);
        window->show();
        return window;
    }

    DesktopConnection* connection = nullptr;
    StackingDesktop desktop;
    QObject context;
    std::vector<std::vector<Window>> restacks;
    int settles = 0;
};

} // namespace

// A round trip of the program's (here the active window asked for) reads what the socket holds while
// it waits for its reply: the events that came meanwhile are handled, though the socket is empty.
TEST_F(DesktopConnectionTest, UnderXEventsThatCameDuringARoundTripAreHandled)
{
    const Window lower = desktop.window();
    const Window upper = desktop.window();
    ASSERT_TRUE(becomesAbove(upper, lower));
    listen();

    desktop.raise(lower);   // done, and told to the program's connection
    connection->activeWindow();
    EXPECT_TRUE(becomesAbove(lower, upper)) << "the restack stayed unread";
    ASSERT_EQ(restacks.size(), 1u);
    EXPECT_EQ(restacks[0], std::vector<Window>{lower});

    // The same from a listener, while the connection reads its events: a window manager's next
    // restack comes during the listener's round trip.
    QObject answering;
    bool answered = false;
    connection->watchStacking(
        &answering,
        [&](const std::vector<Window>&, const std::vector<Window>&) {
            if (std::exchange(answered, true))
                return;
            desktop.raise(lower);
            connection->activeWindow();
        },
        [] {}, [](Window) {});
    desktop.raise(upper);
    EXPECT_TRUE(QTest::qWaitFor([&] { return restacks.size() == 3; }, 5000)) << "the second restack stayed unread";
    EXPECT_TRUE(standsAbove(connection->stackingOrder(), lower, upper));
}

// Who keeps an owned window in front of its owner is chosen anew when another window manager takes
// over: the program where it handles the restack request, else the window manager, told the owner.
TEST_F(DesktopConnectionTest, UnderXOwnedWindowsAreKeptAnewWhenTheWindowManagerChanges)
{
    QWidget owner;
    QWidget* window = showWithOwnedWindow(owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto ownerOfWindow = [&] { return desktop.transientFor(xcb_window_t(window->winId())); };
    const auto ownerId = xcb_window_t(owner.winId());
    // No window manager at all: the owner is told.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerOfWindow() == ownerId; }, 5000));

    desktop.announce({"_NET_RESTACK_WINDOW", "_NET_CLIENT_LIST_STACKING"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ownerOfWindow() == XCB_WINDOW_NONE; }, 5000))
        << "a window manager that takes the restack request came; the program does not place the window";
    desktop.announce({"_NET_ACTIVE_WINDOW"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ownerOfWindow() == ownerId; }, 5000))
        << "one without it followed; the window is left with no keeper";
}

// The copy of the stacking follows the server's events: windows made, restacked, put into frames
// and destroyed, whoever does it.
TEST_F(DesktopConnectionTest, UnderXTheStackingIsKeptAsTheServerStacks)
{
    const auto followed = [&] { return QTest::qWaitFor([&] { return connection->stackingOrder() == desktop.order(); }, 5000); };
    const Window a = desktop.window();
    const Window b = desktop.window();
    const Window c = desktop.window();
    ASSERT_TRUE(followed()) << "made";
    desktop.raise(a);
    EXPECT_TRUE(followed()) << "raised";
    desktop.lower(c);
    EXPECT_TRUE(followed()) << "lowered";
    desktop.raise(c, b);
    EXPECT_TRUE(followed()) << "put above a sibling";
    desktop.lower(a, c);
    EXPECT_TRUE(followed()) << "put below a sibling";
    const Window frame = desktop.frame(b);
    EXPECT_TRUE(followed()) << "put into a frame";
    EXPECT_EQ(connection->frameOf(b), frame);
    desktop.destroy(a);
    EXPECT_TRUE(followed()) << "destroyed";
}

// Where the window manager puts a window asked to go directly above a sibling tells whether it
// places windows as asked; windows nobody sees (unmapped) between them do not count.
TEST_F(DesktopConnectionTest, UnderXWhereARestackedWindowLandsTellsHowTheWindowManagerPlaces)
{
    struct Case {
        const char* name;
        bool putAbove;
        bool judged;   // not for a transient window, which its owner's rises move
    };
    for (const Case& answer : {Case{"put above its sibling", true, true},
                               Case{"put below its sibling, an unmapped window between", false, true},
                               Case{"a transient put below its sibling", false, false}}) {
        SCOPED_TRACE(answer.name);
        desktop.announce({"_NET_RESTACK_WINDOW"});   // a window manager anew: nothing seen of it yet
        const Window unseen = desktop.window();
        desktop.unmap(unseen);
        const Window sibling = desktop.window();
        const Window between = desktop.window();
        const Window window = desktop.window();   // order: unseen, sibling, between, window
        ASSERT_TRUE(QTest::qWaitFor([&] { return connection->stackingOrder() == desktop.order(); }, 5000));
        ASSERT_TRUE(connection->placesAboveSibling());

        connection->restackAbove(window, sibling, answer.judged);
        const auto request = desktop.nextRestackRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->window, window);
        EXPECT_EQ(request->sibling, sibling);
        if (answer.putAbove)
            desktop.raise(window, sibling);
        else
            desktop.lower(window, unseen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connection->stackingOrder() == desktop.order(); }, 5000));
        EXPECT_EQ(connection->placesAboveSibling(), answer.putAbove || !answer.judged);
        (void)between;
    }
}

// The window manager's word that its restack is over, read late: the user has turned to another
// program meanwhile, whose window now stands over the owner. A rise of the owner judged then is no
// reason to put the owned window over that program (a window manager may take the request for a
// raise to the top).
TEST_F(DesktopConnectionTest, UnderXARiseJudgedLateBringsNoOwnedWindowOverAnotherProgram)
{
    desktop.announce({"_NET_RESTACK_WINDOW", "_NET_CLIENT_LIST_STACKING"});
    QWidget owner;
    QWidget* window = showWithOwnedWindow(owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto ownerId = xcb_window_t(owner.winId());
    const auto windowId = xcb_window_t(window->winId());
    const Window other = desktop.window();   // over the owner's place
    desktop.lower(other);
    ASSERT_TRUE(becomesAbove(windowId, ownerId));
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    listen();
    while (desktop.nextRestackRequest(std::chrono::milliseconds(300))) {
    }

    desktop.raise(ownerId);   // over its window only: a rise, or the window lowered
    ASSERT_TRUE(becomesAbove(ownerId, windowId));
    desktop.raise(other);   // the user turns to the other program
    ASSERT_TRUE(becomesAbove(other, ownerId));
    desktop.publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settles == 1; }, 5000));
    connection->activeWindow();   // what was asked meanwhile is at the server
    const auto request = desktop.nextRestackRequest(std::chrono::milliseconds(500));
    EXPECT_FALSE(request) << "the owned window was asked above the owner, over the other program";
}
