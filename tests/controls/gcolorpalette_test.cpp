/*
 * Tests GColorPalette inside a CommandRecorder that stands as its owner. The fixture shows the
 * palette at its size hint and notes its background colour. Cell positions are then read through
 * cellRect, and grabbed images show which cell carries the dotted selection frame. The tests check
 * that only a mouse click sends the palette's command id, 42, to the owner, while setSelectedColor
 * changes the frame silently.
 */
#include "controls/gcolorpalette.h"
#include "controlstestsupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// True when the dotted frame runs around the cell, two pixels clear of it on every side: some
// pixels of its top line differ from the palette's background.
bool framed(const QImage& image, const QRect& cell, const QColor& background)
{
    // The ring lies three pixels outside the cell, so its top line is where a frame two pixels
    // clear of the cell would be drawn.
    const QRect ring = cell.adjusted(-3, -3, 3, 3);
    int marked = 0;
    for (int x = ring.left(); x <= ring.right(); ++x)
        marked += image.pixelColor(x, ring.top()) != background;
    // Requiring more than three marked pixels lets a stray anti-aliased pixel pass as "no frame".
    return marked > 3;
}

struct PaletteTest : ::testing::Test {
    PaletteTest()
    {
        // The palette is a child of the recorder, so the commands it sends reach
        // CommandRecorder::command.
        palette = new GColorPalette(42, &owner);
        owner.resize(palette->sizeHint());
        owner.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
        background = palette->palette().color(QPalette::Window);
    }
    CommandRecorder owner;
    GColorPalette* palette;
    QColor background;
};

} // namespace

TEST_F(PaletteTest, GridOfSquaresWithTheFrameAroundWhite)
{
    EXPECT_EQ(palette->selectedColor(), 0);
    // Cells are 21 pixels square with 5-pixel gaps, so columns step by 26 and cell 3 starts at 5 +
    // 78 = 83.
    EXPECT_EQ(palette->cellRect(0).topLeft(), QPoint(5, 5));
    EXPECT_EQ(palette->cellRect(3).topLeft(), QPoint(5 + 3 * 26, 5));
    EXPECT_EQ(palette->cellRect(15).topLeft(), QPoint(5 + 3 * 26, 5 + 3 * 26));
    // Four cells and five gaps each way: 84 + 25 = 109 by 109.
    EXPECT_EQ(palette->sizeHint(), QSize(4 * 21 + 5 * 5, 4 * 21 + 5 * 5));
    const QImage image = pictureOf(*palette);
    EXPECT_EQ(image.pixelColor(palette->cellRect(15).center()), QColor(204, 204, 204));
    EXPECT_EQ(image.pixelColor(palette->cellRect(13).center()), QColor(0, 146, 170));
    EXPECT_TRUE(framed(image, palette->cellRect(0), background));
    EXPECT_FALSE(framed(image, palette->cellRect(5), background));
}

TEST_F(PaletteTest, AClickSelectsAndTellsTheOwner)
{
    // The click goes to the widget under the cell's centre, so each cell is a child widget of its
    // own.
    QWidget* cell = palette->childAt(palette->cellRect(15).center());
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(palette->selectedColor(), 15);
    EXPECT_EQ(owner.commands, std::vector<unsigned long>{42});
    const QImage image = pictureOf(*palette);
    EXPECT_TRUE(framed(image, palette->cellRect(15), background));
    EXPECT_FALSE(framed(image, palette->cellRect(0), background));

    QTest::mouseClick(cell, Qt::LeftButton);          // the same square again: still sends
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.commands.size(), 2u);
    EXPECT_TRUE(framed(pictureOf(*palette), palette->cellRect(15), background));
}

TEST_F(PaletteTest, SettingTheSelectionSendsNothingAndIgnoresBadIndexes)
{
    // Only 7 is in the range 0..15; 16 and -1 are ignored and the selection stays at 7.
    palette->setSelectedColor(7);
    palette->setSelectedColor(16);
    palette->setSelectedColor(-1);
    QCoreApplication::processEvents();
    EXPECT_EQ(palette->selectedColor(), 7);
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_TRUE(framed(pictureOf(*palette), palette->cellRect(7), background));
}

