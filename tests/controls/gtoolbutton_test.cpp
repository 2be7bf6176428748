/*
 * Tests GToolButton inside a CommandRecorder window that records the command ids posted to it. The
 * button sits at 10, 10 with a size of 40 by 30 and posts its id 104 when a left click completes
 * inside it. Commands are posted rather than sent, so settle runs the event loop before every
 * check of owner.commands. Frame looks and the greyed bitmap are checked on grabbed pictures of
 * the button.
 */
#include "controls/gtoolbutton.h"
#include "controlstestsupport.h"
#include "platform/iexception.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Grey of the shaded edges of a raised or sunken frame.
const QColor darkGrey(131, 131, 131);

struct ToolButtonTest : ::testing::Test {
    ToolButtonTest()
    {
        // 104 is the id the owner must receive.
        button = new GToolButton(104, &owner, nullptr, false);
        button->setText("Go");
        button->setGeometry(10, 10, 40, 30);
        owner.resize(100, 60);
        owner.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    // Lets posted commands arrive.
    void settle() { QCoreApplication::processEvents(); }

    CommandRecorder owner;
    GToolButton* button;
};

} // namespace

TEST_F(ToolButtonTest, AClickPostsTheWindowIdToTheOwner)
{
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(owner.commands, std::vector<unsigned long>{104});
    // A right click posts nothing.
    QTest::mouseClick(button, Qt::RightButton);
    settle();
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(ToolButtonTest, ReleasedOutsideSendsNothingAndBackInsideSends)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->isPressedLook());
    // A move to x = 80 leaves the 40-pixel-wide button while the left button is held.
    QMouseEvent out(QEvent::MouseMove, QPointF(80, 5), button->mapToGlobal(QPointF(80, 5)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &out);
    EXPECT_FALSE(button->isPressedLook());
    // Released outside the button, the click posts nothing.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 5));
    settle();
    EXPECT_TRUE(owner.commands.empty());

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendEvent(button, &out);
    QMouseEvent back(QEvent::MouseMove, QPointF(6, 6), button->mapToGlobal(QPointF(6, 6)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // Coming back inside while still pressed restores the pressed look, and that release posts.
    QCoreApplication::sendEvent(button, &back);
    EXPECT_TRUE(button->isPressedLook());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(6, 6));
    settle();
    EXPECT_EQ(owner.commands, std::vector<unsigned long>{104});
}

TEST_F(ToolButtonTest, AToggleClickedTwiceEndsWhereItStartedAndSendsBothTimes)
{
    button->setToggle(true);
    // Each click flips the down state of a toggle and posts a command.
    button->click();
    EXPECT_TRUE(button->isDown());
    button->click();
    EXPECT_FALSE(button->isDown());
    settle();
    EXPECT_EQ(owner.commands.size(), 2u);
    button->setDown(true);
    EXPECT_TRUE(button->isToggle());
    // Turning toggle off also clears the down state.
    button->setToggle(false);
    EXPECT_FALSE(button->isDown());
}

TEST_F(ToolButtonTest, BitmapsSetTheTextAndMissingOnesThrow)
{
    // exchangeTextChanged returns the flag and stores its argument, so this clears it before the
    // check.
    button->exchangeTextChanged(false);
    button->setBitmap(3005);
    EXPECT_EQ(button->text(), "3005");
    // setBitmap set the flag; the exchange clears it, so the second call sees false.
    EXPECT_TRUE(button->exchangeTextChanged(false));
    EXPECT_FALSE(button->exchangeTextChanged(false));
    EXPECT_EQ(button->minimumSizeHint(), QSize(16 + 4, 16 + 4));
    // An unknown bitmap number throws IAccessError.
    EXPECT_THROW(button->setBitmap(3999), IAccessError);
}

TEST_F(ToolButtonTest, FrameLooks)
{
    // Flat and not hovered: no frame, the edges are face grey.
    QImage image = pictureOf(*button);
    const int right = image.width() - 1, bottom = image.height() - 1;
    EXPECT_EQ(image.pixelColor(right, bottom), QColor(204, 204, 204));

    // Framed: raised, dark grey bottom and right, white top and left.
    button->setFramed(true);
    image = pictureOf(*button);
    EXPECT_EQ(image.pixelColor(right, bottom / 2), darkGrey);
    EXPECT_EQ(image.pixelColor(right / 2, bottom), darkGrey);
    EXPECT_EQ(image.pixelColor(0, bottom / 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(right / 2, 0), QColor(Qt::white));

    // Down (not hovered): sunken on the down grey face.
    button->setDown(true);
    image = pictureOf(*button);
    EXPECT_EQ(image.pixelColor(right, bottom / 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, bottom / 2), darkGrey);
    // (2, 2) lies inside the frame, on the face.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(220, 220, 220));

    // Disabled and framed: still raised, and clicks are ignored.
    button->setDown(false);
    button->setToggle(false);
    button->disable();
    EXPECT_TRUE(button->isDisabled());
    image = pictureOf(*button);
    EXPECT_EQ(image.pixelColor(right, bottom / 2), darkGrey);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_TRUE(owner.commands.empty());
    button->enable();
    EXPECT_FALSE(button->isDisabled());
}

TEST_F(ToolButtonTest, ADisabledBitmapIsGreyedByADotPattern)
{
    button->setBitmap(3007);
    button->resize(button->minimumSizeHint());
    const QImage enabled = pictureOf(*button);
    button->disable();
    const QImage disabled = pictureOf(*button);
    int changed = 0;
    // Skips a 2-pixel margin so that only the bitmap area is compared.
    for (int y = 2; y < enabled.height() - 2; ++y)
        for (int x = 2; x < enabled.width() - 2; ++x)
            changed += enabled.pixelColor(x, y) != disabled.pixelColor(x, y);
    EXPECT_GT(changed, 10);
}
