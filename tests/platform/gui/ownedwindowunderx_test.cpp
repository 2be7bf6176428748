#include "platform/gui/ownedwindow.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// An owner shown on an X server with an owned window with a frame of its own and a tool window
// attached to it, and a connection of the test's own that reads what the server holds and does
// what a window manager does. The display has no window manager.
class OwnedWindowUnderXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
        x = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(x));
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        owner.setGeometry(100, 100, 600, 400);
        owner.show();
        owned = new QWidget(&owner, OwnedWindow::framedFlags(Qt::WindowMinMaxButtonsHint));
        OwnedWindow::adopt(owned, true);
        tool = new QWidget(&owner, OwnedWindow::attachedFlags(&owner, OwnedWindow::AttachedKind::toolWindow));
        OwnedWindow::attach(tool, false);
        for (QWidget* window : {owned, tool}) {
            window->setGeometry(150, 150, 200, 150);
            window->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owned));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
        ownerId = std::uint32_t(owner.winId());
        ASSERT_TRUE(QTest::qWaitFor([&] { return toldOwner(owned) && toldOwner(tool); }, 5000));
    }

    void TearDown() override
    {
        if (!x)
            return;
        if (announcer != XCB_WINDOW_NONE) {
            xcb_delete_property(x, root, atom("_NET_SUPPORTING_WM_CHECK"));
            xcb_delete_property(x, root, atom("_NET_SUPPORTED"));
            xcb_destroy_window(x, announcer);
        }
        xcb_disconnect(x);
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // What the server holds as the window's owner (WM_TRANSIENT_FOR), 0 for none.
    std::uint32_t ownerOnServer(QWidget* window)
    {
        auto* reply = xcb_get_property_reply(
            x, xcb_get_property(x, 0, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        std::uint32_t value = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&value, xcb_get_property_value(reply), 4);
        std::free(reply);
        return value;
    }

    bool toldOwner(QWidget* window) { return ownerOnServer(window) == ownerId; }

    // The server forgets the owners, as the link a window manager made to them gets lost.
    void forgetOwners()
    {
        for (QWidget* window : {owned, tool})
            xcb_delete_property(x, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR);
        std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
        ASSERT_EQ(ownerOnServer(owned), 0u);
    }

    // What a window manager does as it takes the screen: it claims the screen's selection and
    // announces itself on the root window.
    void newWindowManagerTakesTheScreen()
    {
        announcer = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, announcer, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(x, announcer, atom("WM_S0"), XCB_CURRENT_TIME);
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32, 1,
                            &announcer);
        xcb_flush(x);
    }

    // One that also says it handles requests to activate a window, and drops every one, as fluxbox
    // drops one that comes before it has seen the keyboard move.
    void windowManagerDroppingActivations()
    {
        newWindowManagerTakesTheScreen();
        const xcb_atom_t handled = atom("_NET_ACTIVE_WINDOW");
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1, &handled);
        std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    }

    std::uint32_t focusOnServer()
    {
        auto* reply = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
        const std::uint32_t focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

    xcb_connection_t* x = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t announcer = XCB_WINDOW_NONE;
    QWidget owner;
    QWidget* owned = nullptr;
    QWidget* tool = nullptr;
    std::uint32_t ownerId = 0;
};

} // namespace

// Qt deletes an ordinary window's WM_TRANSIENT_FOR each time it maps it.
TEST_F(OwnedWindowUnderXTest, UnderXAnOwnedWindowIsToldItsOwnerAfterEveryShowing)
{
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        owned->hide();
        owned->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owned));
        EXPECT_TRUE(QTest::qWaitFor([&] { return toldOwner(owned); }, 5000)) << "told only at an earlier showing";
    }
}

// A new window manager takes the windows on in an order of its own and links a transient only to an
// owner it has taken on: every shown window is told again when it takes the screen, and again once
// it has shown the owner.
TEST_F(OwnedWindowUnderXTest, UnderXANewWindowManagerIsToldEveryOwnerAgain)
{
    forgetOwners();
    newWindowManagerTakesTheScreen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return toldOwner(owned) && toldOwner(tool); }, 5000))
        << "as it took the screen: " << ownerOnServer(owned) << " " << ownerOnServer(tool);

    // It takes the owner on (reparents it into its frame: the window is unmapped and mapped again).
    forgetOwners();
    const xcb_window_t ownerWindow = xcb_window_t(owner.winId());
    xcb_unmap_window(x, ownerWindow);
    xcb_map_window(x, ownerWindow);
    xcb_flush(x);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toldOwner(owned) && toldOwner(tool); }, 5000))
        << "once it showed the owner: " << ownerOnServer(owned) << " " << ownerOnServer(tool);
}

// The owner brought back from minimised with its window that has a task bar entry of its own (the
// output window), which the window manager gives the keyboard as it brings it back: the keyboard goes
// back to the owner, also where the window manager drops the request to activate it.
TEST_F(OwnedWindowUnderXTest, UnderXTheOwnerBroughtBackTakesTheKeyboardBackWhereTheWindowManagerDropsTheRequest)
{
    auto* output = new QWidget(&owner, OwnedWindow::framedFlags(Qt::WindowMinMaxButtonsHint));
    OwnedWindow::adopt(output, true, true);
    output->setGeometry(200, 200, 200, 150);
    output->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(output));
    windowManagerDroppingActivations();

    owner.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(output->isMinimized()) << "the window did not go with its owner";
    owner.setWindowState(Qt::WindowNoState);
    ASSERT_FALSE(output->isMinimized()) << "the window did not come back with its owner";
    const auto outputId = xcb_window_t(output->winId());
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, outputId, XCB_CURRENT_TIME);
    ASSERT_EQ(focusOnServer(), outputId);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusOnServer() == ownerId; }, 5000))
        << "the keyboard stayed in " << focusOnServer() << ", the owner is " << ownerId;
}
