/*
 * Tests GButtonBar and GBarTextPanel. For the bar, the tests check the width and height it adds up
 * from its children, where each child lands, how much spare width the stretching child takes, and
 * that it accepts at most sixteen children. They also check the pixels of the engraved separator.
 * For the panel, they check its sunken edges and blue text in a grabbed image.
 */
#include "controls/gbartextpanel.h"
#include "controls/gbuttonbar.h"
#include "controlstestsupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a child with a fixed minimum size; groupStart marks it as the first of a new group, which
// puts a separator gap before it.
QWidget* box(int width, int height, bool groupStart = false)
{
    auto* child = new QWidget;
    child->setMinimumSize(width, height);
    GButtonBar::setGroupStart(child, groupStart);
    return child;
}

} // namespace

TEST(ButtonBar, RecordsItsSumsAndLaysOutWithGroupGaps)
{
    GButtonBar bar(1, nullptr);
    QWidget* first = box(20, 20);
    QWidget* second = box(20, 20, true);
    QWidget* third = box(20, 16);
    bar.addWindow(first, true);
    bar.addWindow(second, true);
    bar.addWindow(third);
    // The group start widens the second child's share from 21 to 28 pixels, seven more than a
    // plain 20-pixel child.
    EXPECT_EQ(bar.totalWidth(), 3 + 21 + 28 + 21);
    // The height follows the tallest child, 20, plus 2.
    EXPECT_EQ(bar.barHeight(), 22);
    EXPECT_EQ(bar.minimumSizeHint(), QSize(73, 22));
    bar.resize(73, 22);
    bar.layoutChildren();
    EXPECT_EQ(first->geometry(), QRect(1, 1, 20, 20));
    EXPECT_EQ(second->x(), 30);
    EXPECT_EQ(third->geometry(), QRect(51, 3, 20, 16));   // centred: 11 - 8 = 3 from the bottom

    // The engraved separator stands in the gap: dark grey at x = 26, white at x = 27.
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QImage image = pictureOf(bar);
    EXPECT_EQ(image.pixelColor(26, 10), QColor(131, 131, 131));
    EXPECT_EQ(image.pixelColor(27, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(28, 10), QColor(204, 204, 204));
}

// The bar is 200 wide and its children take 73, so the third child (stretch index 3) gets the 127
// spare pixels. At width 50 there is no spare width, so it falls back to its own 20.
TEST(ButtonBar, TheStretchingChildTakesTheSpareWidthButNeverShrinks)
{
    GButtonBar bar(1, nullptr);
    QWidget* last = box(20, 20);
    bar.addWindow(box(20, 20), true);
    bar.addWindow(box(20, 20, true), true);
    bar.addWindow(last, true);
    bar.resize(200, 22);
    bar.setStretchIndex(3);
    EXPECT_EQ(last->width(), 20 + 127);
    bar.resize(50, 22);
    bar.layoutChildren();
    EXPECT_EQ(last->width(), 20);
}

TEST(ButtonBar, ASeventeenthChildIsRefused)
{
    GButtonBar bar(1, nullptr);
    for (int i = 0; i < GButtonBar::maximumChildren; ++i)
        EXPECT_TRUE(bar.addWindow(box(10, 10), true));
    // The refused widget lives on the stack and must stay unparented, so the bar never takes it
    // over.
    QWidget extra;
    EXPECT_FALSE(bar.addWindow(&extra));
    EXPECT_EQ(bar.childCount(), 16);
    EXPECT_EQ(extra.parentWidget(), nullptr);
    // Only the sixteen accepted 10-pixel children count: 3 + 16 * 11 = 179.
    EXPECT_EQ(bar.totalWidth(), 3 + 16 * 11);
}

TEST(BarTextPanel, SunkenBoxWithItsTextInDarkBlue)
{
    GBarTextPanel panel(114, nullptr);
    panel.setText("Persons: 12");
    EXPECT_GT(panel.minimumSizeHint().width(), 6);
    panel.setWidthInChars(60);
    EXPECT_GT(panel.minimumSizeHint().width(), 60 * 4);
    panel.resize(200, 24);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QImage image = pictureOf(panel);
    EXPECT_EQ(image.pixelColor(0, 12), QColor(131, 131, 131));      // left edge
    EXPECT_EQ(image.pixelColor(199, 12), QColor(Qt::white));        // right edge
    int blue = 0;
    // The loop counts clearly blue pixels in the left half, where the text is drawn, rather than
    // looking for one exact colour.
    for (int y = 1; y < 23; ++y)
        for (int x = 1; x < 100; ++x)
            blue += image.pixelColor(x, y).blue() > image.pixelColor(x, y).red() + 40;
    EXPECT_GT(blue, 5);
}
