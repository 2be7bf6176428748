#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/isaveapplicationhandler.h"
#include "platform/gui/iwindowplacement.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

QWidget* fixedBox(int width, int height)
{
    auto* box = new QLabel;
    box->setFixedSize(width, height);
    return box;
}

} // namespace

TEST(MultiCellCanvas, EmptyCellsTakeTheSharedDefaultSizeAndCellsCountFromOne)
{
    const ISize before = IMultiCellCanvas::defaultCell();
    IMultiCellCanvas::setDefaultCell({5, 7});
    IMultiCellCanvas canvas;
    QWidget* a = fixedBox(21, 21);
    QWidget* b = fixedBox(30, 10);
    canvas.addToCell(a, 2, 2);
    canvas.addToCell(b, 4, 4);
    canvas.setColumnWidth(5, 5);
    canvas.setRowHeight(5, 7);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    EXPECT_EQ(a->pos(), QPoint(5, 7));               // column 1 and row 1 are empty: default size
    EXPECT_EQ(b->pos(), QPoint(5 + 21 + 5, 7 + 21 + 7));
    EXPECT_EQ(canvas.minimumSizeHint(), QSize(5 + 21 + 5 + 30 + 5, 7 + 21 + 7 + 10 + 7));
    IMultiCellCanvas::setDefaultCell(before);
}

TEST(MultiCellCanvas, ExpandableColumnTakesTheSpareWidth)
{
    IMultiCellCanvas canvas;
    auto* wide = new QLabel("x");
    canvas.addToCell(fixedBox(10, 10), 1, 1);
    canvas.addToCell(wide, 2, 1);
    canvas.setColumnWidth(2, 20, true);
    EXPECT_TRUE(canvas.isColumnExpandable(2));
    EXPECT_FALSE(canvas.isColumnExpandable(1));
    canvas.resize(200, 50);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    EXPECT_EQ(wide->x(), 10);
    EXPECT_EQ(wide->width(), 190);
}

namespace {

// Counts the layouts a widget is asked for.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::LayoutRequest ? 1 : 0;
        return false;
    }
    int count = 0;
};

} // namespace

// A canvas without an expandable line gives its spare room to a line past the last one; laying it
// out sets nothing on the grid, so a canvas at rest asks for no further layout.
TEST(MultiCellCanvas, ACanvasAtRestAsksForNoLayout)
{
    for (const bool expandable : {false, true}) {
        SCOPED_TRACE(expandable ? "with an expandable column and row" : "without an expandable line");
        IMultiCellCanvas canvas;
        canvas.addToCell(fixedBox(21, 21), 2, 2);
        canvas.addToCell(new QLabel("text"), 4, 4);
        canvas.setColumnWidth(5, 7, expandable);
        canvas.setRowHeight(5, 7, expandable);
        canvas.resize(300, 200);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        QCoreApplication::processEvents();
        LayoutRequests requests(&canvas);
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents();
        EXPECT_EQ(requests.count, 0);
    }
}

// The default cell size is shared, but a canvas keeps the one it was filled with: a window built
// later with another default leaves an open window's canvas as it stands, however often it lays
// itself out again.
TEST(MultiCellCanvas, ACanvasKeepsTheDefaultCellSizeItWasFilledWith)
{
    const ISize before = IMultiCellCanvas::defaultCell();
    IMultiCellCanvas::setDefaultCell({3, 2});
    IMultiCellCanvas canvas;
    QWidget* box = fixedBox(20, 20);
    canvas.addToCell(box, 2, 2);
    canvas.addToCell(fixedBox(20, 20), 4, 4);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    const QSize filled = canvas.minimumSizeHint();
    EXPECT_EQ(filled, QSize(3 + 20 + 3 + 20, 2 + 20 + 2 + 20));

    IMultiCellCanvas::setDefaultCell({4, 4});
    IMultiCellCanvas later;
    later.addToCell(fixedBox(10, 10), 2, 2);
    canvas.gridLayout()->invalidate();
    canvas.setFont(QFont(canvas.font().family(), canvas.font().pointSize() + 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.minimumSizeHint(), filled);
    EXPECT_EQ(box->pos(), QPoint(3, 2));
    EXPECT_EQ(later.minimumSizeHint(), QSize(4 + 10, 4 + 10));
    IMultiCellCanvas::setDefaultCell(before);
}

// The grid answers for a line past its last one with whatever lies past the end of its tables, which
// is what freed memory held: filled one child at a time, a canvas still puts its spare room past its
// last line, not in gaps between the lines, however the memory it is built in was used before.
TEST(MultiCellCanvas, TheSpareRoomGoesPastTheLastLineWhateverTheMemoryHeldBefore)
{
    const ISize before = IMultiCellCanvas::defaultCell();
    IMultiCellCanvas::setDefaultCell({4, 4});
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        {
            // Blocks of the sizes the grid's tables grow through, full of stretch 1 and width 4,
            // freed just before the canvas is built.
            std::vector<std::unique_ptr<int[]>> used;
            for (int copy = 0; copy < 16; ++copy)
                for (std::size_t ints = 2; ints <= 64; ++ints) {
                    used.push_back(std::make_unique<int[]>(ints));
                    for (std::size_t k = 0; k < ints; ++k)
                        used.back()[k] = (round % 2 == 0) ? 1 : 4;
                }
        }
        IMultiCellCanvas canvas;
        std::vector<QWidget*> boxes;
        for (int row = 2; row <= 8; ++row) {
            boxes.push_back(fixedBox(20, 20));
            canvas.addToCell(boxes.back(), 2, row);
        }
        canvas.resize(200, 400);
        canvas.show();
        canvas.gridLayout()->activate();
        for (std::size_t k = 0; k < boxes.size(); ++k)
            EXPECT_EQ(std::make_pair(boxes[k]->x(), boxes[k]->y()), std::make_pair(4, 4 + 20 * int(k))) << k;
    }
    IMultiCellCanvas::setDefaultCell(before);
}

TEST(WindowPlacement, RectangleIsMeasuredUpwardFromTheBottomOfTheDesktop)
{
    QWidget frame;
    const int desktop = IWindowPlacement::desktopHeight();
    ASSERT_GT(desktop, 300);
    IWindowPlacement::setFrameRectangle(&frame, IRectangle(10, 20, 310, 220));
    EXPECT_EQ(frame.geometry().topLeft(), QPoint(10, desktop - 220));
    EXPECT_EQ(IWindowPlacement::frameRectangle(&frame), IRectangle(10, 20, 310, 220));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(IWindowPlacement::frameRectangle(&frame), IRectangle(10, 20, 310, 220));
    EXPECT_FALSE(IWindowPlacement::isUsable(IRectangle(10, 20, 10, 220)));
}

namespace {

class RememberingWindow : public QWidget, public ISaveApplicationHandler {
public:
    void saveApplication() override { saved = IWindowPlacement::frameRectangle(this); ++calls; }
    IRectangle saved;
    int calls = 0;
};

} // namespace

TEST(WindowPlacement, SaveApplicationReachesOpenWindowsOnly)
{
    RememberingWindow open, closed;
    IWindowPlacement::setFrameRectangle(&open, IRectangle(50, 60, 150, 160));
    open.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
    saveApplicationState();
    EXPECT_EQ(open.calls, 1);
    EXPECT_EQ(open.saved, IRectangle(50, 60, 150, 160));
    EXPECT_EQ(closed.calls, 0);
}
