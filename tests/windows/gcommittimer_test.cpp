#include "windows/gcommittimer.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An editor with one field, and its write-back timer, which no test waits for.
struct Editor {
    Editor() { (new QVBoxLayout(&window))->addWidget(field); }

    QWidget window;
    QLineEdit* field = new QLineEdit;
    std::unique_ptr<GCommitTimer> timer = std::make_unique<GCommitTimer>(&window, 3'600'000, [] { return true; });
};

} // namespace

// Several editors stand open at once: the user's input in one starts that one's timer alone, and an
// editor that goes leaves the others' timers working.
TEST(CommitTimer, TheUsersInputStartsTheTimerOfTheEditorItReachesAlone)
{
    Editor first;
    Editor second;
    QLineEdit elsewhere;
    EXPECT_FALSE(first.timer->isActive() || second.timer->isActive()) << "at rest";

    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    EXPECT_FALSE(first.timer->isActive() || second.timer->isActive()) << "input outside the editors";
    QTest::mouseClick(first.field, Qt::LeftButton);
    EXPECT_TRUE(first.timer->isActive());
    EXPECT_FALSE(second.timer->isActive());
    QTest::keyClick(second.field, Qt::Key_X);
    EXPECT_TRUE(second.timer->isActive());

    first.timer->stop();
    second.timer.reset();
    QTest::keyClick(second.field, Qt::Key_Y);   // an editor whose timer has gone
    EXPECT_FALSE(first.timer->isActive());
    QTest::keyClick(first.field, Qt::Key_Z);
    EXPECT_TRUE(first.timer->isActive());

    first.timer.reset();
    Editor later;
    QTest::mouseDClick(later.field, Qt::LeftButton);
    EXPECT_TRUE(later.timer->isActive()) << "an editor opened after the others went";
}
