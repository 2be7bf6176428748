#include "platform/gui/screenplacement.h"

#include "platform/gui/iwindowplacement.h"
#include "platform/gui/ownedwindow.h"
#include "tests/platform/gui/frameansweringdesktop.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(ScreenPlacement, FittingMovesAndShrinksARectangleIntoTheArea)
{
    const QRect area(0, 30, 800, 570);
    struct Case {
        QRect given;
        QRect fitted;
    };
    const Case cases[] = {
        {{100, 100, 200, 100}, {100, 100, 200, 100}},   // inside: kept
        {{-50, -80, 200, 100}, {0, 30, 200, 100}},      // above and left of the area
        {{700, 550, 200, 100}, {600, 500, 200, 100}},   // past the right and bottom edges
        {{10, 10, 1000, 700}, {0, 30, 800, 570}},       // larger than the area
        {{5000, 5000, 20, 20}, {780, 580, 20, 20}},     // far away
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenPlacement::fittedInto(c.given, area), c.fitted) << c.given.x() << "," << c.given.y();
    EXPECT_EQ(ScreenPlacement::fittedInto({-5, -5, 10, 10}, QRect()), QRect(-5, -5, 10, 10)) << "no screen";
}

TEST(ScreenPlacement, ADialogIsCentredOverItsOwnerAndKeptOnTheOwnersScreen)
{
    QWidget owner;
    const QRect area = ScreenPlacement::availableArea(&owner);
    ASSERT_GT(area.width(), 400);

    QDialog dialog(&owner);
    dialog.resize(200, 100);
    owner.setGeometry(area.x() + 100, area.y() + 100, 300, 200);
    ScreenPlacement::centreOver(dialog, &owner);
    EXPECT_EQ(dialog.frameGeometry().center(), owner.frameGeometry().center());

    owner.setGeometry(area.right() - 50, area.y() - 20, 300, 200);    // mostly past the right edge
    ScreenPlacement::centreOver(dialog, &owner);
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << "wholly on the screen";

    const QPoint before = dialog.pos();
    ScreenPlacement::centreOver(dialog, nullptr);
    EXPECT_EQ(dialog.pos(), before) << "no owner: stays";

    QDialog huge(&owner);
    huge.resize(area.width() + 500, area.height() + 300);
    ScreenPlacement::centreOver(huge, &owner);
    EXPECT_TRUE(area.contains(huge.frameGeometry())) << "larger than the screen: shrunk onto it";
}

// Windows must open where the user can reach them: on the screen that shows the main window.
TEST(ScreenPlacement, DefaultsLieWhollyOnTheMainWindowsScreenAndLostPlacementsAreBroughtBack)
{
    QWidget mainWindow;
    const QRect area = ScreenPlacement::availableArea(&mainWindow);
    ASSERT_GT(area.height(), 300);
    mainWindow.setGeometry(area.right() - 200, area.top(), 500, 300);    // hangs off the right edge
    const IRectangle onScreen = IWindowPlacement::fromDesktop(QRect(area.x() + 10, area.y() + 10, 200, 150));
    const IRectangle partlyOn = IWindowPlacement::fromDesktop(QRect(area.right() - 150, area.y() + 10, 200, 150));
    const IRectangle onePixel = IWindowPlacement::fromDesktop(QRect(area.right(), area.y() + 10, 200, 150));
    const IRectangle huge = IWindowPlacement::fromDesktop(QRect(-32768, -32768, 65535, 65535));
    const IRectangle lost = IWindowPlacement::fromDesktop(QRect(area.right() + 5000, area.y() + 10, 200, 150));
    const IRectangle tooHigh = IWindowPlacement::fromDesktop(QRect(area.x() + 10, area.y() - 400, 200, 150));
    const IRectangle sameAsMain = IWindowPlacement::frameRectangle(&mainWindow);
    struct Case {
        const char* what;
        IRectangle saved;
        IRectangle fallback;
        bool keptAsSaved;
    };
    const Case cases[] = {
        {"saved on the screen", onScreen, sameAsMain, true},
        {"saved mostly on the screen: the user's choice", partlyOn, sameAsMain, true},
        {"saved with one pixel column on the screen", onePixel, sameAsMain, false},
        {"saved larger than the screen", huge, sameAsMain, false},
        {"saved off every screen", lost, sameAsMain, false},
        {"no saved place: the default, fitted", {}, sameAsMain, false},
        {"a default above the screen", {}, tooHigh, false},
    };
    for (const Case& c : cases) {
        QWidget frame;
        ScreenPlacement::place(&frame, c.saved, c.fallback, &mainWindow);
        if (c.keptAsSaved)
            EXPECT_EQ(IWindowPlacement::frameRectangle(&frame), c.saved) << c.what;
        else
            EXPECT_TRUE(area.contains(frame.geometry())) << c.what;
    }
}

// Placing a window asks the window manager about its frame, which takes the window's X window. That
// must not give the owner's own widgets (its menu bar, its client area) X windows of their own: a
// program draws them inside its window, and the window system should not stack and copy each one.
// Offscreen there is no window manager to ask, so the test runs under X only.
TEST(ScreenPlacement, UnderXPlacingAndShowingOwnedWindowsLeavesTheOwnersWidgetsWithoutWindowsOfTheirOwn)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    // Asked for their frames before they are shown, as a window manager answers.
    FrameAnsweringDesktop desktop(QMargins(1, 20, 1, 1), std::chrono::milliseconds(0));
    ASSERT_TRUE(desktop.running());
    QMainWindow owner;
    owner.menuBar()->addMenu(QStringLiteral("File"));
    owner.setCentralWidget(new QWidget);
    owner.setGeometry(100, 100, 500, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const IRectangle fallback = IWindowPlacement::fromDesktop(QRect(150, 150, 300, 200));
    // A window with a frame of its own and one attached to the owner, each placed before it is shown.
    QWidget* framed = new QWidget(&owner, OwnedWindow::framedFlags(Qt::WindowMinMaxButtonsHint));
    OwnedWindow::adopt(framed, true);
    QWidget* attached = new QWidget(&owner, OwnedWindow::attachedFlags(&owner, OwnedWindow::AttachedKind::toolWindow));
    OwnedWindow::attach(attached, false);
    for (QWidget* window : {framed, attached}) {
        ScreenPlacement::place(window, {}, fallback, &owner);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    for (const QWidget* child : owner.findChildren<QWidget*>()) {
        if (child->isWindow())
            continue;
        EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow)) << child->metaObject()->className();
        EXPECT_EQ(child->internalWinId(), WId(0)) << child->metaObject()->className();
    }
    EXPECT_GE(desktop.questions(), 1) << "no frame asked for";
}
