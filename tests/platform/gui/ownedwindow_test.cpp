#include "platform/gui/ownedwindow.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// An owner with three windows with frames of their own: one owned, one free, and one owned with a
// task bar entry of its own (as the output window).
class OwnedWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "offscreen")
            GTEST_SKIP() << "reads the owner Qt is told, which it tells an X server otherwise";
        owner.setGeometry(100, 100, 600, 400);
        owner.show();
        for (QWidget** window : {&owned, &free, &listed}) {
            *window = new QWidget(&owner, OwnedWindow::framedFlags(Qt::WindowMinMaxButtonsHint));
            OwnedWindow::adopt(*window, window != &free, window == &listed);
            (*window)->setGeometry(150, 150, 200, 150);
            (*window)->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(listed));
        QCoreApplication::processEvents();   // what is told after each showing
    }

    // The window the window manager keeps it in front of.
    QWindow* ownerOf(QWidget* window) { return window->windowHandle()->transientParent(); }

    QWidget owner;
    QWidget* owned = nullptr;
    QWidget* free = nullptr;
    QWidget* listed = nullptr;
};

} // namespace

TEST_F(OwnedWindowTest, AnOwnedWindowIsTheOwnersTransientOneWithATaskBarEntryOnlyUnderAModalDialog)
{
    EXPECT_TRUE(OwnedWindow::isOwned(owned));
    EXPECT_FALSE(OwnedWindow::isOwned(free));
    EXPECT_EQ(free->parentWidget(), &owner) << "the owner is still the parent widget";
    EXPECT_EQ(ownerOf(owned), owner.windowHandle());
    EXPECT_EQ(ownerOf(free), nullptr);
    EXPECT_EQ(ownerOf(listed), nullptr);

    // Shown again: told again.
    owned->hide();
    owned->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ownerOf(owned), owner.windowHandle()) << "shown again";

    {
        QDialog dialog(&owner);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.show();
        EXPECT_EQ(ownerOf(listed), owner.windowHandle()) << "under a modal dialog";
        EXPECT_EQ(ownerOf(free), nullptr);
    }
    EXPECT_EQ(ownerOf(listed), nullptr) << "once the dialog has gone";
}

// The window manager minimises the owner's transients along; the program does so for the window
// that is not one.
TEST_F(OwnedWindowTest, AWindowWithATaskBarEntryGoesAndComesBackWithItsOwnerUnlessMinimisedByTheUser)
{
    owner.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(listed->isMinimized());
    EXPECT_FALSE(free->isMinimized());
    owner.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(listed->isMinimized());

    listed->setWindowState(Qt::WindowMinimized);   // its own button
    EXPECT_FALSE(owner.isMinimized());
    owner.setWindowState(Qt::WindowMinimized);
    owner.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(listed->isMinimized()) << "minimised by the user, not with the owner: it stays so";
}

TEST_F(OwnedWindowTest, ChangingTheOwnerKeepsAnOpenWindowWhereItStandsAndTheKeyboardWhereItWas)
{
    QWidget settings(&owner, OwnedWindow::attachedFlags(&owner, OwnedWindow::AttachedKind::toolWindow));
    settings.show();
    QApplication::setActiveWindow(&settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    const QRect place = owned->geometry();

    OwnedWindow::setOwned(owned, false);
    EXPECT_FALSE(OwnedWindow::isOwned(owned));
    OwnedWindow::setOwned(free, true);
    EXPECT_TRUE(OwnedWindow::isOwned(free));
    EXPECT_TRUE(owned->isVisible());
    EXPECT_EQ(owned->geometry(), place);
    EXPECT_EQ(QApplication::activeWindow(), &settings);
    EXPECT_EQ(ownerOf(owned), nullptr) << "free now";
    EXPECT_EQ(ownerOf(free), owner.windowHandle()) << "owned now";
}
