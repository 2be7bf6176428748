/*
 * Tests GListControl through a subclass that serves a set number of rows and records every hook
 * the control calls. Each test drives a list built by makeList with keys, mouse events, scroll
 * calls or a grab of the row area, then checks the recorded calls, the top row, offsets, pointer
 * shapes or pixels. makeList sizes the window so that exactly ten rows of 20 pixels show under the
 * header and the three columns take 300 pixels beside the vertical bar. rowPoint and moveMouse
 * turn row positions and drags into row-area events, while KeySeen and shownPointer observe keys
 * and the window pointer. A test that changes rows, row height or minimum width must refresh or
 * lay the list out again before checking.
 */
#include "controls/glistcontrol.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A list of `rows` rows that records what the control asks of it.
class RecordingList : public GListControl {
public:
    // Gives the control a named font, so text measures do not depend on the platform's default
    // font.
    explicit RecordingList(int rows, Grid grid = Grid::off) : GListControl(nullptr, grid), rows(rows)
    {
        setFont(IFont("DejaVu Sans", 10).qFont());
    }

    // Read through rowCount; after a change the list only sees it once refresh is called.
    int rows;
    // Served as the row height; a value of 0 is checked at the end to act as 1.
    int rowPixels = 20;
    // Returned for every column, so a header drag stops at this width from its next move on.
    int minimumWidth = 0;
    int markedRow = 0;          // framed in red by drawRowBackground
    // When set, beginRows answers false.
    bool nothingToDraw = false;

    // begun and ended count the beginRows and endRows calls; a full paint must leave them equal.
    int begun = 0;
    int ended = 0;
    int cellsDrawn = 0;
    int views = 0;
    // Each vector records the hook's argument in call order, so tests compare the whole sequence.
    std::vector<int> clicked, doubleClicked, titles, rowMenus;
    int emptyMenus = 0;

    using GListControl::layoutParts;

protected:
    int rowCount() const override { return rows; }
    int rowHeight() const override { return rowPixels; }
    int minimumColumnWidth(int) const override { return minimumWidth; }
    // Counts every call, even when it answers that there is nothing to draw.
    bool beginRows(int) override
    {
        ++begun;
        return !nothingToDraw;
    }
    // Draws only on the call where before is false, so the red frame for markedRow lies on top of
    // that row.
    void drawRowBackground(IGraphicContext& context, const IRectangle& rectangle, int row, bool before) override
    {
        if (row == markedRow && !before) {
            context.setDrawOperation(IGraphicContext::DrawOperation::frame);
            context.setPenColor(Qt::red);
            context.drawRectangle(rectangle);
        }
    }
    void drawCell(IGraphicContext&, const IRectangle&, int, int, const IFont&) override { ++cellsDrawn; }
    void endRows() override { ++ended; }
    void viewChanged() override { ++views; }
    void headerClicked(int column) override { titles.push_back(column); }
    void rowClicked(int row) override { clicked.push_back(row); }
    void rowDoubleClicked(int row) override { doubleClicked.push_back(row); }
    // Records the row and returns no menu; the tests check only which calls arrive.
    QMenu* rowMenu(int row) override
    {
        rowMenus.push_back(row);
        return nullptr;
    }
    QMenu* emptyAreaMenu() override
    {
        ++emptyMenus;
        return nullptr;
    }
};

// Three columns of 100, 80 and 120 pixels, a row area of 10 rows of 20 pixels.
std::unique_ptr<RecordingList> makeList(int rows, GListControl::Grid grid = GListControl::Grid::off)
{
    auto list = std::make_unique<RecordingList>(rows, grid);
    list->addColumn("Name", 100);
    list->addColumn("Born", 80);
    list->addColumn("Place", 120);
    // Takes the bar width from the style, so the row area keeps its 300 pixels whatever style is
    // in use.
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a 16-pixel bar the window is 338 wide, and the height leaves 200 pixels, ten rows of
    // 20, under the header.
    list->resize(300 + bar + 2 + 20, 200 + list->headerHeight() + 2);
    list->show();
    // Waits until the window is exposed, so grabs and pointer checks see a real window.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // Lays the list out again at its shown size before any test checks it.
    list->refresh();
    return list;
}

QPoint rowPoint(int position, int x = 10)
{
    // Counts positions from 1 with the top row at row 1 and 20-pixel rows, placing the point 5
    // pixels into the row: rowPoint(3) is (10, 45).
    return {x, 20 * (position - 1) + 5};
}

void moveMouse(QWidget* window, QPoint to, Qt::MouseButtons buttons)
{
    // Carries the held buttons in the move, so a drag between a press and a release can be
    // modelled.
    QMouseEvent move(QEvent::MouseMove, to, window->mapToGlobal(to), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
}

// Records the keys that reach the watched window.
struct KeySeen : QObject {
    std::vector<int> keys;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        // Records only key presses and returns false, so each key still reaches its target.
        return false;
    }
};

} // namespace

TEST(GListControl, WithoutRowsShowsTheEmptyTextAndNoHorizontalBar)
{
    auto list = makeList(0);
    // A 2000-pixel column would need a horizontal bar, yet with no rows none is shown.
    list->addColumn("Wide", 2000);
    list->setEmptyText("Nothing here");
    list->nothingToDraw = true;
    list->refresh();
    EXPECT_TRUE(list->horizontalBar()->isHidden());
    EXPECT_FALSE(list->verticalBar()->isEnabled());
    EXPECT_EQ(list->topRow(), 1);

    // Resets the counters so that only the painting done for the grab is counted.
    list->begun = list->ended = 0;
    const QImage image = list->rowArea()->grab().toImage();
    // A 60 by 20 box at the centre of the row area; any pixel darker than mid-grey counts as ink.
    const QRect middle(image.width() / 2 - 30, image.height() / 2 - 10, 60, 20);
    bool ink = false;
    for (int x = middle.left(); x <= middle.right(); ++x)
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            ink = ink || qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(ink) << "the empty text stands in the middle";
    EXPECT_GT(list->begun, 0);
    EXPECT_EQ(list->ended, 0) << "no endRows without rows";
    // Columns count from 1, so 0 and 5 (past the four columns) give an empty title and a width of
    // 0.
    EXPECT_EQ(list->columnTitle(0), "");
    EXPECT_EQ(list->columnTitle(5), "");
    EXPECT_EQ(list->columnWidth(5), 0);
}

TEST(GListControl, KeysAndScrollingKeepTheTopRowInRange)
{
    auto list = makeList(100);
    ASSERT_EQ(list->visibleRowCount(), 10);
    QWidget* rows = list->rowArea();
    struct Step {
        Qt::Key key;
        int top;
    };
    // With 100 rows and 10 shown the last top row is 91, and Down or PageDown there stays put; the
    // keys page by 16 (2 to 18, 91 to 75).
    const Step steps[] = {
        {Qt::Key_Up, 1}, {Qt::Key_Down, 2}, {Qt::Key_PageDown, 18}, {Qt::Key_End, 91},
        {Qt::Key_Down, 91}, {Qt::Key_PageDown, 91}, {Qt::Key_PageUp, 75}, {Qt::Key_Home, 1},
        {Qt::Key_PageUp, 1},
    };
    for (const Step& step : steps) {
        QTest::keyClick(rows, step.key);
        EXPECT_EQ(list->topRow(), step.top) << QKeySequence(step.key).toString().toStdString();
    }
    // scrollRows clamps both ways, to 1 and to 91.
    list->scrollRows(-1000);
    EXPECT_EQ(list->topRow(), 1);
    list->scrollRows(1000);
    EXPECT_EQ(list->topRow(), 91);
    // The bar's page step is 10, the visible row count, unlike the keys.
    list->verticalBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(list->topRow(), 81) << "the bar pages by the rows shown";

    // When every row fits after a resize, the list goes back to row 1 and the bar is disabled.
    list->rows = 5;
    // The new row count only takes effect after refresh.
    list->refresh();
    EXPECT_EQ(list->topRow(), 1);
    EXPECT_FALSE(list->verticalBar()->isEnabled());
    EXPECT_EQ(list->visibleRowCount(), 5);
}

TEST(GListControl, SidewaysKeysScrollFromColumnEdgeToColumnEdge)
{
    auto list = makeList(100);
    // Removing 150 pixels of width leaves too little room for the 300 pixels of columns, so the
    // horizontal bar appears.
    list->resize(list->width() - 150, list->height());
    ASSERT_TRUE(list->horizontalBar()->isVisible());
    QTest::keyClick(list->rowArea(), Qt::Key_Right);
    // Offsets count from 1: the second column starts at pixel 100, so Right scrolls to 101.
    EXPECT_EQ(list->horizontalOffset(), 101);
    list->horizontalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The next column edge is at 180, so the page step reaches 181 unless the bar's maximum is
    // lower.
    EXPECT_EQ(list->horizontalOffset(), std::min(181, list->horizontalBar()->maximum()));
    QTest::keyClick(list->rowArea(), Qt::Key_Left);
    QTest::keyClick(list->rowArea(), Qt::Key_Left);
    EXPECT_EQ(list->horizontalOffset(), 1);
    list->scrollPixels(5);
    EXPECT_EQ(list->horizontalOffset(), 6);
}

TEST(GListControl, AnEditorOverTheRowsGetsEveryKeyFirstAndKeepsTheUnusedOnes)
{
    auto list = makeList(100);
    // Placed straight in the row area, with no canvas between.
    auto* editor = new QLineEdit(list->rowArea());
    editor->setGeometry(10, 10, 100, 20);
    editor->show();
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    KeySeen windowKeys;
    // Filters on the list window, catching only keys that go on from the editor.
    list->installEventFilter(&windowKeys);

    QTest::keyClicks(editor, "ab");
    QTest::keyClick(editor, Qt::Key_Home);
    // Keys a line edit has no use for at its start.
    for (const Qt::Key unused : {Qt::Key_Left, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Shift}) {
        QTest::keyClick(editor, unused);
        EXPECT_TRUE(editor->hasFocus()) << QKeySequence(unused).toString().toStdString();
    }
    // The editor's cursor is still at the start after Home, so 'c' goes first.
    QTest::keyClick(editor, 'c');
    EXPECT_EQ(editor->text(), "cab") << "the editor typed and took Home";
    EXPECT_EQ(list->topRow(), 1) << "no key the editor left unused scrolled the list";
    EXPECT_TRUE(windowKeys.keys.empty());

    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(windowKeys.keys, std::vector<int>{Qt::Key_Escape}) << "the window's keys go on";
}

TEST(GListControl, DraggingABorderResizesTheColumnDownToItsMinimum)
{
    auto list = makeList(50);
    QWidget* header = list->header();
    const int views = list->views;

    // x = 100 is the right edge of column 1, so a hover there marks its border.
    moveMouse(header, {100, 5}, Qt::NoButton);
    EXPECT_EQ(list->headerState(), GListControl::HeaderState::onBorder);
    EXPECT_EQ(list->headerColumn(), 1);
    QTest::mousePress(header, Qt::LeftButton, {}, {100, 5});
    moveMouse(header, {140, 5}, Qt::LeftButton);
    EXPECT_EQ(list->columnWidth(1), 140);
    EXPECT_EQ(list->trackingLine(), 140);
    // Total width 340 = 140 + 80 + 120.
    EXPECT_EQ(list->totalWidth(), 340);

    list->minimumWidth = 30;
    // The new minimum holds from this move on: a drag to x = 10 stops the width at 30.
    moveMouse(header, {10, 5}, Qt::LeftButton);
    EXPECT_EQ(list->columnWidth(1), 30);
    QTest::mouseRelease(header, Qt::LeftButton, {}, {10, 5});
    EXPECT_EQ(list->headerState(), GListControl::HeaderState::idle);
    EXPECT_EQ(list->trackingLine(), -1);
    EXPECT_GT(list->views, views) << "the release lays the list out again";

    list->minimumWidth = 0;
    // Column 1's border now lies at x = 30.
    moveMouse(header, {30, 5}, Qt::NoButton);
    QTest::mousePress(header, Qt::LeftButton, {}, {30, 5});
    moveMouse(header, {-50, 5}, Qt::LeftButton);
    QTest::mouseRelease(header, Qt::LeftButton, {}, {-50, 5});
    // A drag far left of the header gives 4 even with a minimum of 0, and the next column keeps
    // its 80.
    EXPECT_EQ(list->columnWidth(1), 4) << "never narrower than 4";
    EXPECT_EQ(list->columnWidth(2), 80);
}

TEST(GListControl, ATitleClickReportsTheTitleUnderThePointerAtTheRelease)
{
    auto list = makeList(50);
    QWidget* header = list->header();
    moveMouse(header, {50, 5}, Qt::NoButton);
    // Column 1 spans x 0 to 99, column 2 100 to 179, column 3 180 to 299.
    QTest::mousePress(header, Qt::LeftButton, {}, {50, 5});
    EXPECT_EQ(list->headerState(), GListControl::HeaderState::titlePressed);
    moveMouse(header, {150, 5}, Qt::LeftButton);
    EXPECT_EQ(list->headerColumn(), 2);
    QTest::mouseRelease(header, Qt::LeftButton, {}, {150, 5});
    // The report names column 2, where the release happened, not column 1 where the press began.
    EXPECT_EQ(list->titles, std::vector<int>{2});

    moveMouse(header, {50, 5}, Qt::NoButton);
    QTest::mousePress(header, Qt::LeftButton, {}, {50, 5});
    moveMouse(header, {50, 500}, Qt::LeftButton);
    QTest::mouseRelease(header, Qt::LeftButton, {}, {50, 500});
    EXPECT_EQ(list->titles, std::vector<int>{2}) << "released outside every title";

    // Without a move in between the press finds the title again; a double click is two clicks.
    QTest::mouseClick(header, Qt::LeftButton, {}, {150, 5});
    QTest::mouseClick(header, Qt::LeftButton, {}, {150, 5});
    EXPECT_EQ(list->titles, (std::vector<int>{2, 2, 2}));
    // The click and the double-click sequence together add two reports for column 3.
    QTest::mouseClick(header, Qt::LeftButton, {}, {250, 5});   // a double click as Qt delivers it
    QTest::mouseDClick(header, Qt::LeftButton, {}, {250, 5});
    QTest::mouseRelease(header, Qt::LeftButton, {}, {250, 5});
    EXPECT_EQ(list->titles, (std::vector<int>{2, 2, 2, 3, 3}));
}

// The pointer the window system shows is the one Qt hands to the native window under the mouse.
Qt::CursorShape shownPointer(QWidget* over, QPoint at)
{
    // Moves the real mouse so that Qt sets the pointer of the window under it.
    QTest::mouseMove(over, at);
    return over->window()->windowHandle()->cursor().shape();
}

TEST(GListControl, ShowsTheWaitPointerOverEveryPartWhileDisabled)
{
    auto list = makeList(50);
    const QPoint rowSpot = rowPoint(2);
    EXPECT_NE(shownPointer(list->rowArea(), rowSpot), Qt::WaitCursor);

    list->disable();   // the pointer rests on the rows meanwhile
    // The pointer is already the wait pointer without another move.
    EXPECT_EQ(list->window()->windowHandle()->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(shownPointer(list->header(), {50, 5}), Qt::WaitCursor);
    EXPECT_EQ(shownPointer(list->verticalBar(), {5, 40}), Qt::WaitCursor);
    EXPECT_EQ(shownPointer(list->rowArea(), rowSpot), Qt::WaitCursor);

    list->enable();
    EXPECT_NE(list->window()->windowHandle()->cursor().shape(), Qt::WaitCursor);
    // After enable, the header again shows the resize pointer over a column border.
    EXPECT_EQ(shownPointer(list->header(), {100, 5}), Qt::SizeHorCursor) << "on a column border";
}

TEST(GListControl, ClicksAndMenusReachTheHooksOnlyForExistingRows)
{
    auto list = makeList(3);
    QWidget* rows = list->rowArea();
    QTest::mouseClick(rows, Qt::LeftButton, {}, rowPoint(2));
    // Row 5 does not exist in a list of 3 rows, so this click reaches no hook.
    QTest::mouseClick(rows, Qt::LeftButton, {}, rowPoint(5));
    EXPECT_EQ(list->clicked, std::vector<int>{2});
    QTest::mouseDClick(rows, Qt::LeftButton, {}, rowPoint(3));
    QTest::mouseDClick(rows, Qt::LeftButton, {}, rowPoint(4));
    EXPECT_EQ(list->doubleClicked, std::vector<int>{3});

    // Points on row 1, below the last row, and at x = 310, right of the 300 pixels of columns.
    for (const QPoint& at : {rowPoint(1), rowPoint(6), rowPoint(1, 310)}) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
        QApplication::sendEvent(rows, &request);
    }
    EXPECT_EQ(list->rowMenus, std::vector<int>{1});
    EXPECT_EQ(list->emptyMenus, 2) << "below the last row and right of the last column";

    list->disable();
    // A click on a disabled list reaches no hook.
    QTest::mouseClick(rows, Qt::LeftButton, {}, rowPoint(1));
    EXPECT_EQ(list->clicked, std::vector<int>{2});
    list->enable();
    QTest::mouseClick(rows, Qt::LeftButton, {}, rowPoint(1));
    EXPECT_EQ(list->clicked, (std::vector<int>{2, 1}));
}

TEST(GListControl, PaintsTheShownRowsThroughTheHooksWithGridAndMarks)
{
    auto list = makeList(100, GListControl::Grid::on);
    list->markedRow = 3;
    list->begun = list->ended = list->cellsDrawn = 0;
    const QImage image = list->rowArea()->grab().toImage();
    EXPECT_EQ(list->begun, list->ended);
    // Each beginRows is followed by 10 rows times 3 columns of drawCell calls.
    EXPECT_EQ(list->cellsDrawn, 10 * 3 * list->begun);

    // Row 3 is framed in red: its top edge runs 40 pixels below the top of the row area.
    EXPECT_EQ(image.pixelColor(50, 40), QColor(Qt::red));
    // y = 45 lies inside row 3, left white apart from the frame.
    EXPECT_EQ(image.pixelColor(50, 45), QColor(Qt::white));
    // Grid lines at the last pixel of each column.
    EXPECT_EQ(image.pixelColor(99, 5), QColor(131, 131, 131));
    EXPECT_EQ(image.pixelColor(179, 5), QColor(131, 131, 131));

    auto plain = makeList(100);
    const QImage noGrid = plain->rowArea()->grab().toImage();
    // Without a grid the same pixel stays white.
    EXPECT_EQ(noGrid.pixelColor(99, 5), QColor(Qt::white));
}

TEST(GListControl, RefusesAnEleventhColumnAndTreatsARowHeightBelowOneAsOne)
{
    // Never shown; layoutParts is called directly to lay it out.
    RecordingList list(10);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(list.addColumn("c", 0));
    EXPECT_FALSE(list.addColumn("eleventh", 10));
    // A column added with width 0 gets three title widths plus 6 pixels.
    EXPECT_EQ(list.columnWidth(1), 3 * IFont(list.font()).textWidth("c") + 6);

    list.rowPixels = 0;
    list.resize(200, 200);
    list.layoutParts();
    // With rows treated as one pixel high, y = 7 falls on row 8, rows counting from 1.
    EXPECT_EQ(list.rowAtPoint({0, 7}), 8);
}
