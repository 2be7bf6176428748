#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/isaveapplicationhandler.h"
#include "platform/gui/iwindowplacement.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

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
