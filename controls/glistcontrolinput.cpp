#include "controls/glistcontrol.h"

// What the user does to the list: the mouse on the title row and the rows, pop-up menus and keys.

#include "controls/glistcolumns.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Rows the Page keys move, whatever the number of rows shown.
constexpr int pageKeyRows = 16;

} // namespace

// ---- the title row under the mouse --------------------------------------------------------------

void GListControl::findHeaderState(int x)
{
    const auto hit = columns.hitTest(x, horizontalOffset(), false);
    stateColumn = hit.column;
    switch (hit.spot) {
    case GListColumns::HeaderSpot::nothing:
        state = HeaderState::idle;
        break;
    case GListColumns::HeaderSpot::border:
        state = HeaderState::onBorder;
        break;
    case GListColumns::HeaderSpot::title:
        state = HeaderState::onTitle;
        break;
    }
}

void GListControl::updateTitle(int column)
{
    const IRectangle title = titleRectangle(column);
    if (!title.isEmpty())
        header()->update(QRect(title.minX - 1, 0, title.width() + 3, header()->height()));
}

void GListControl::moveTrackingLine(int x)
{
    if (x < 0 || x > rowArea()->width()) {
        tracking = -1;
        trackingMark->hide();
        return;
    }
    tracking = x;
    trackingMark->setGeometry(header()->x() + x, 0, 1, rowArea()->geometry().bottom() + 1);
    trackingMark->show();
    trackingMark->raise();
}

void GListControl::updatePointerShapes()
{
    // Qt shows no pointer of a disabled window: over one it shows the pointer of the nearest enabled
    // parent. The panes are disabled while the list is, so the wait pointer is the list's own.
    if (disabled) {
        header()->unsetCursor();
        rowArea()->unsetCursor();
        setCursor(Qt::WaitCursor);
        return;
    }
    unsetCursor();
    rowArea()->unsetCursor();
    if (state == HeaderState::onBorder || state == HeaderState::draggingBorder)
        header()->setCursor(Qt::SizeHorCursor);
    else
        header()->unsetCursor();
}

void GListControl::headerMouseMove(QPoint point)
{
    if (disabled)
        return;
    const bool inside = header()->rect().contains(point);
    switch (state) {
    case HeaderState::draggingBorder: {
        const int column = stateColumn;
        const int width = columns.draggedWidth(column, point.x(), horizontalOffset(),
                                               minimumColumnWidth(column));
        columns.setWidth(column, width);
        moveTrackingLine(columns.x(column) - horizontalOffset() + 1 + width);
        break;
    }
    case HeaderState::titlePressed: {
        const int column = inside ? columns.hitTest(point.x(), horizontalOffset(), true).column : 0;
        if (column != stateColumn) {
            updateTitle(stateColumn);
            stateColumn = column;
            updateTitle(stateColumn);
        }
        break;
    }
    case HeaderState::idle:
    case HeaderState::onBorder:
    case HeaderState::onTitle:
        if (inside)
            findHeaderState(point.x());
        break;
    }
    updatePointerShapes();
}

void GListControl::headerMousePress(QMouseEvent* event)
{
    if (disabled || event->button() != Qt::LeftButton)
        return;
    // The state is found again on every press: a second press on the same title without a move
    // between, and the second press of a double click, come after a release that left it idle.
    const QPoint point = event->position().toPoint();
    if (state != HeaderState::draggingBorder && state != HeaderState::titlePressed
        && header()->rect().contains(point))
        findHeaderState(point.x());
    switch (state) {
    case HeaderState::onBorder:
        state = HeaderState::draggingBorder;
        moveTrackingLine(-1);
        break;
    case HeaderState::onTitle:
        state = HeaderState::titlePressed;
        updateTitle(stateColumn);
        break;
    case HeaderState::idle:
    case HeaderState::draggingBorder:
    case HeaderState::titlePressed:
        break;
    }
    updatePointerShapes();
}

void GListControl::headerMouseRelease(QMouseEvent* event)
{
    if (disabled || event->button() != Qt::LeftButton)
        return;
    switch (state) {
    case HeaderState::draggingBorder:
        state = HeaderState::idle;
        stateColumn = 0;
        moveTrackingLine(-1);
        layoutParts();
        break;
    case HeaderState::titlePressed: {
        const int column = stateColumn;
        state = HeaderState::idle;
        stateColumn = 0;
        updateTitle(column);
        if (column > 0)
            headerClicked(column);
        break;
    }
    case HeaderState::idle:
    case HeaderState::onBorder:
    case HeaderState::onTitle:
        break;
    }
    updatePointerShapes();
}

// ---- rows under the mouse, menus and keys -------------------------------------------------------

void GListControl::rowAreaMousePress(QMouseEvent* event)
{
    if (disabled || event->button() != Qt::LeftButton)
        return;
    const int row = rowAtPoint(event->position().toPoint());
    if (row <= rowCount())
        rowClicked(row);
}

void GListControl::rowAreaDoubleClick(QMouseEvent* event)
{
    if (disabled || event->button() != Qt::LeftButton)
        return;
    const int row = rowAtPoint(event->position().toPoint());
    if (row <= rowCount())
        rowDoubleClicked(row);
}

void GListControl::showMenu(QMenu* menu, const QPoint& globalPosition)
{
    if (!menu)
        return;
    if (!menu->parent())
        menu->setParent(this, menu->windowFlags());   // goes with the list at the latest
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void GListControl::contextMenuRequest(QWidget* from, QContextMenuEvent* event)
{
    event->accept();
    if (disabled)
        return;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        keyboardMenuRequest();
        return;
    }
    QMenu* menu = nullptr;
    if (from == rowArea()) {
        const int row = rowAtPoint(event->pos());
        const int contentX = event->pos().x() + horizontalOffset() - 1;
        menu = row <= rowCount() && contentX < columns.totalWidth() ? rowMenu(row) : emptyAreaMenu();
    } else {
        menu = emptyAreaMenu();
    }
    showMenu(menu, event->globalPos());
}

void GListControl::keyboardMenuRequest()
{
    if (disabled)
        return;
    const int row = currentRow();
    if (row < 1 || row > rowCount()) {
        showMenu(emptyAreaMenu(), rowArea()->mapToGlobal(QPoint(0, 0)));
        return;
    }
    if (row < topRow())
        scrollRows(row - topRow());
    else if (layoutNow.visibleRows > 0 && row >= topRow() + layoutNow.visibleRows)
        scrollRows(row - (topRow() + layoutNow.visibleRows - 1));
    const int height = safeRowHeight();
    const int shownWidth = std::min(rowArea()->width(), columns.totalWidth() - horizontalOffset() + 1);
    const QPoint beside(std::max(0, shownWidth) / 2, (row - topRow()) * height + height / 2);
    showMenu(rowMenu(row), rowArea()->mapToGlobal(beside));
}

namespace {

// Keys that go on to the window whoever has them: focus moves and the window's own keys (default
// button, cancel).
bool isWindowKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

bool GListControl::handleKey(QKeyEvent* event)
{
    if (isWindowKey(*event))
        return false;
    if (!event->text().isEmpty() && event->text()[0].isPrint() && !(event->modifiers() & Qt::ControlModifier))
        return false;   // characters are for the window; the list acts on cursor keys only
    if (disabled)
        return true;
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        keyboardMenuRequest();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Home: scrollRows(-topRow()); break;
    case Qt::Key_End: scrollRows(rowCount()); break;
    case Qt::Key_PageUp: scrollRows(-pageKeyRows); break;
    case Qt::Key_PageDown: scrollRows(pageKeyRows); break;
    case Qt::Key_Up: scrollRows(-1); break;
    case Qt::Key_Down: scrollRows(1); break;
    case Qt::Key_Left:
        if (layoutNow.horizontalBarNeeded)
            scrollPixels(columns.columnEdgeLeft(horizontalOffset()) - horizontalOffset());
        break;
    case Qt::Key_Right:
        if (layoutNow.horizontalBarNeeded)
            scrollPixels(columns.columnEdgeRight(horizontalOffset()) - horizontalOffset());
        break;
    default:
        break;
    }
    rowArea()->setFocus(Qt::OtherFocusReason);
    return true;
}

void GListControl::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool GListControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == rowArea()) {
        // A window placed over the rows (a cell editor, or a canvas holding one) passes the keys
        // it leaves unused to its parents: the list catches them here, before the row area.
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == header() || watched == rowArea() || watched == horizontal || watched == vertical)
            return handleKey(key);
        // From a window over the rows: a filter runs before the window's own handler, so the window
        // gets the key first here, and what it leaves unused (Shift, Caps Lock, arrows at an end)
        // stops with it, so that no key scrolls the list or takes the focus from the editor.
        if (!isWindowKey(*key)) {
            watched->event(key);
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
