#include "platform/gui/ownedwindow.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An owner with two framed windows: one owned, one free.
class OwnedWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.setGeometry(100, 100, 600, 400);
        owner.show();
        for (QWidget** window : {&owned, &free}) {
            *window = new QWidget(&owner, OwnedWindow::framedFlags(Qt::WindowMinMaxButtonsHint));
            OwnedWindow::adopt(*window, window == &owned);
            (*window)->setGeometry(150, 150, 200, 150);
            (*window)->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(free));
    }

    QWidget owner;
    QWidget* owned = nullptr;
    QWidget* free = nullptr;
};

} // namespace

TEST_F(OwnedWindowTest, AnOwnedWindowGoesAndComesBackWithItsOwnerAndMinimisesAlone)
{
    EXPECT_TRUE(OwnedWindow::isOwned(owned));
    EXPECT_FALSE(OwnedWindow::isOwned(free));
    EXPECT_EQ(free->parentWidget(), &owner) << "the owner is still the parent widget";

    owner.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(owned->isMinimized());
    EXPECT_FALSE(free->isMinimized());
    owner.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(owned->isMinimized());

    owned->setWindowState(Qt::WindowMinimized);   // its own button
    EXPECT_FALSE(owner.isMinimized());
    owner.setWindowState(Qt::WindowMinimized);
    owner.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(owned->isMinimized()) << "minimised by the user, not with the owner: it stays so";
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

    owner.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(owned->isMinimized()) << "free now";
    EXPECT_TRUE(free->isMinimized()) << "owned now";
}
