#include "controls/glistcontrol.h"

#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace {

const QColor frameShadow{131, 131, 131};
const QColor frameLight{220, 220, 220};
const QColor headerGrey{204, 204, 204};

// Rows the Page keys move, whatever the number of rows shown.
constexpr int pageKeyRows = 16;
// Rows one notch of the mouse wheel moves.
constexpr int wheelRows = 3;

} // namespace

// The header and the row area: plain windows whose painting and mouse handling are the list's.
class GListControl::Pane : public QWidget {
public:
    enum class Kind { header, rows };

    Pane(GListControl& list, Kind kind) : QWidget(&list), list(list), kind(kind) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        if (kind == Kind::header)
            list.paintHeader(painter, event->rect());
        else
            list.paintRows(painter, event->rect());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (kind == Kind::header)
            list.headerMouseMove(event->position().toPoint());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (kind == Kind::header)
            list.headerMousePress(event);
        else
            list.rowAreaMousePress(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (kind == Kind::header)
            list.headerMouseRelease(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (kind == Kind::rows)
            list.rowAreaDoubleClick(event);
        else
            list.headerMousePress(event);
    }
    void leaveEvent(QEvent*) override
    {
        if (kind == Kind::header && (list.state == HeaderState::onBorder || list.state == HeaderState::onTitle)) {
            list.state = HeaderState::idle;
            list.stateColumn = 0;
            list.updatePointerShapes();
        }
    }
    void contextMenuEvent(QContextMenuEvent* event) override { list.contextMenuRequest(this, event); }
    void wheelEvent(QWheelEvent* event) override
    {
        if (kind == Kind::rows && !list.disabled)
            list.scrollRows(-event->angleDelta().y() / 120 * wheelRows);
        event->accept();
    }

private:
    GListControl& list;
    Kind kind;
};

GListControl::GListControl(QWidget* parent, Grid grid)
    : QWidget(parent), grid(grid == Grid::on),
      headerPane(new Pane(*this, Pane::Kind::header)),
      rowPane(new Pane(*this, Pane::Kind::rows)),
      trackingMark(new QWidget(this)),
      horizontal(new QScrollBar(Qt::Horizontal, this)),
      vertical(new QScrollBar(Qt::Vertical, this))
{
    headerPane->setObjectName(QStringLiteral("header"));
    rowPane->setObjectName(QStringLiteral("rowArea"));
    headerPane->setMouseTracking(true);
    rowPane->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(rowPane);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    trackingMark->setAutoFillBackground(true);
    QPalette mark = trackingMark->palette();
    mark.setColor(QPalette::Window, Qt::black);
    trackingMark->setPalette(mark);
    trackingMark->hide();

    horizontal->hide();
    horizontal->setEnabled(false);
    horizontal->setRange(1, 1);
    vertical->setRange(1, 1);
    vertical->setEnabled(false);
    for (QScrollBar* bar : {horizontal, vertical})
        bar->setFocusPolicy(Qt::NoFocus);
    connect(vertical, &QScrollBar::valueChanged, this, &GListControl::scrolled);
    connect(horizontal, &QScrollBar::valueChanged, this, &GListControl::scrolled);
    connect(horizontal, &QScrollBar::actionTriggered, this, &GListControl::horizontalAction);

    for (QWidget* part : {static_cast<QWidget*>(headerPane), static_cast<QWidget*>(rowPane),
                          static_cast<QWidget*>(horizontal), static_cast<QWidget*>(vertical)})
        part->installEventFilter(this);
}

GListControl::~GListControl() = default;

// ---- columns and text ---------------------------------------------------------------------------

bool GListControl::addColumn(const std::string& title, int width)
{
    if (width <= 0)
        width = 3 * listFont().textWidth(QString::fromStdString(title)) + 6;
    return columns.add(title, width);
}

void GListControl::setEmptyText(const std::string& text)
{
    emptyText = text;
    rowPane->update();
}

QWidget* GListControl::rowArea() const
{
    return rowPane;
}

QWidget* GListControl::header() const
{
    return headerPane;
}

IFont GListControl::listFont() const
{
    return IFont(font());
}

// ---- the hooks' defaults ------------------------------------------------------------------------

int GListControl::rowCount() const
{
    return 0;
}

int GListControl::rowHeight() const
{
    return IFont(rowPane->font()).maxCharHeight();
}

int GListControl::minimumColumnWidth(int) const
{
    return 0;
}

bool GListControl::beginRows(int)
{
    return false;
}

void GListControl::drawRowBackground(IGraphicContext&, const IRectangle&, int, bool) {}

void GListControl::drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row,
                            const IFont& font)
{
    context.drawString(QStringLiteral("%1/%2").arg(column).arg(row),
                       IPoint{cell.minX, cell.minY + font.maxDescender()}, cell);
}

void GListControl::endRows() {}
void GListControl::viewChanged() {}
void GListControl::headerClicked(int) {}
void GListControl::rowClicked(int) {}
void GListControl::rowDoubleClicked(int) {}

QMenu* GListControl::rowMenu(int)
{
    return nullptr;
}

QMenu* GListControl::emptyAreaMenu()
{
    return nullptr;
}

// ---- geometry -----------------------------------------------------------------------------------

int GListControl::safeRowHeight() const
{
    return std::max(1, rowHeight());
}

int GListControl::headerHeight() const
{
    const IFont font = listFont();
    return font.maxAscender() + font.maxDescender() + 4;
}

int GListControl::topRow() const
{
    return vertical->value();
}

int GListControl::horizontalOffset() const
{
    return layoutNow.horizontalBarNeeded ? horizontal->value() : 1;
}

int GListControl::rowAtPoint(QPoint rowAreaPoint) const
{
    return topRow() + std::max(0, rowAreaPoint.y()) / safeRowHeight();
}

IRectangle GListControl::rowRectangle(int position) const
{
    const int height = safeRowHeight();
    const int y = rowPane->height() - height * position;
    return IRectangle(IPoint{1 - horizontalOffset(), y}, ISize{columns.totalWidth() - 2, height - 1});
}

IRectangle GListControl::cellRectangle(int position, int column) const
{
    const int height = safeRowHeight();
    const int y = rowPane->height() - height * position;
    return IRectangle(IPoint{1 - horizontalOffset() + columns.x(column), y},
                      ISize{columns.width(column) - 1, height - 1});
}

IRectangle GListControl::titleRectangle(int column) const
{
    if (column < 1 || column > columns.count())
        return {};
    return IRectangle(IPoint{1 - horizontalOffset() + columns.x(column), 0},
                      ISize{columns.width(column) - 1, headerHeight() - 1});
}

QSize GListControl::minimumSizeHint() const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {bar + 2, bar + 2};
}

// ---- layout and scrolling -----------------------------------------------------------------------

void GListControl::layoutParts()
{
    GListLayout::Input input;
    input.width = width();
    input.height = height();
    input.headerHeight = headerHeight();
    input.verticalBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vertical);
    input.horizontalBarHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontal);
    input.totalWidth = columns.totalWidth();
    input.rowCount = rowCount();
    input.rowHeight = safeRowHeight();
    input.disabled = disabled;
    layoutNow = GListLayout::compute(input);

    {
        const QSignalBlocker quietHorizontal(horizontal);
        const QSignalBlocker quietVertical(vertical);
        headerPane->setGeometry(layoutNow.header);
        rowPane->setGeometry(layoutNow.rowArea);
        vertical->setGeometry(layoutNow.verticalBar);
        if (layoutNow.horizontalBarNeeded) {
            horizontal->setGeometry(layoutNow.horizontalBar);
            horizontal->setRange(1, layoutNow.horizontalMaximum);
            horizontal->setPageStep(std::max(1, layoutNow.horizontalPage));
            horizontal->show();
            horizontal->setEnabled(true);   // also while the list is disabled
        } else {
            horizontal->hide();
            horizontal->setEnabled(false);
        }
        vertical->setRange(1, layoutNow.verticalMaximum);   // all rows fitting: back to row 1
        vertical->setPageStep(std::max(1, layoutNow.visibleRows));
        vertical->setEnabled(layoutNow.verticalEnabled);
    }
    headerPane->update();
    rowPane->update();
    viewChanged();
}

void GListControl::refresh()
{
    layoutParts();
    rowPane->update();
}

void GListControl::redrawRow(int row)
{
    const int position = row - topRow() + 1;
    if (position < 1 || position > layoutNow.visibleRows)
        return;
    const int height = safeRowHeight();
    rowPane->update(QRect(0, height * (position - 1), rowPane->width(), height));
}

void GListControl::scrollRows(int n)
{
    const int top = topRow();
    const int highest = vertical->maximum();
    if (n < 0 && top + n < 1)
        n = 1 - top;
    if (n > 0 && top + n > highest)
        n = highest - top;
    if (n != 0)
        vertical->setValue(top + n);   // scrolled() follows
}

void GListControl::scrollPixels(int n)
{
    if (!layoutNow.horizontalBarNeeded)
        return;
    const int offset = horizontal->value();
    const int target = std::clamp(offset + n, 1, horizontal->maximum());
    if (target != offset)
        horizontal->setValue(target);
}

void GListControl::horizontalAction(int action)
{
    // A page click on the horizontal bar goes to the next column edge instead of a page.
    const int offset = horizontal->value();
    if (action == QAbstractSlider::SliderPageStepAdd)
        horizontal->setSliderPosition(columns.columnEdgeRight(offset));
    else if (action == QAbstractSlider::SliderPageStepSub)
        horizontal->setSliderPosition(columns.columnEdgeLeft(offset));
}

void GListControl::scrolled()
{
    viewChanged();
    headerPane->update();
    rowPane->update();
}

void GListControl::disable()
{
    disabled = true;
    if (state == HeaderState::draggingBorder)
        layoutParts();
    state = HeaderState::idle;
    stateColumn = 0;
    moveTrackingLine(-1);
    for (QWidget* part : {static_cast<QWidget*>(headerPane), static_cast<QWidget*>(rowPane),
                          static_cast<QWidget*>(horizontal), static_cast<QWidget*>(vertical)})
        part->setEnabled(false);
    updatePointerShapes();
    headerPane->update();
}

void GListControl::enable()
{
    disabled = false;
    for (QWidget* part : {static_cast<QWidget*>(headerPane), static_cast<QWidget*>(rowPane),
                          static_cast<QWidget*>(horizontal), static_cast<QWidget*>(vertical)})
        part->setEnabled(true);
    layoutParts();
    updatePointerShapes();
}

void GListControl::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

// ---- painting -----------------------------------------------------------------------------------

void GListControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(frameShadow);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(frameLight);
    painter.drawLine(1, bottom, right, bottom);
    painter.drawLine(right, 1, right, bottom);
}

void GListControl::paintHeader(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, headerGrey);
    const IFont font = listFont();
    const int height = headerHeight();
    IGraphicContext context(painter, headerPane->height());
    context.setFont(font);
    const int offset = 1 - horizontalOffset();

    for (int column = 1; column <= columns.count() + 1; ++column) {
        const bool filler = column > columns.count();
        const IRectangle button =
            filler ? IRectangle(IPoint{offset + columns.totalWidth(), 0}, ISize{width(), height - 1})
                   : titleRectangle(column);
        const bool pressed = !filler && state == HeaderState::titlePressed && stateColumn == column;
        if (!filler) {
            const int shift = pressed ? 1 : 0;
            context.setPenColor(Qt::black);
            context.drawString(QString::fromStdString(columns.title(column)),
                               IPoint{button.minX + 3 + shift, height / 2 - font.maxAscender() / 2 - shift},
                               button);
        }
        // Raised: light left and top, dark bottom and right; a pressed title the other way round.
        context.setPenColor(pressed ? Qt::black : Qt::white);
        context.drawLine(button.bottomLeft(), IPoint{button.minX, button.maxY});
        context.drawLine(IPoint{button.minX, button.maxY}, button.topRight());
        context.setPenColor(pressed ? Qt::white : Qt::black);
        context.drawLine(button.bottomLeft(), IPoint{button.maxX, button.minY});
        context.drawLine(IPoint{button.maxX, button.minY}, button.topRight());
    }
}

void GListControl::paintRows(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, palette().color(QPalette::Window));
    const IFont font(rowPane->font());
    IGraphicContext context(painter, rowPane->height());
    context.setFont(font);

    if (!beginRows(topRow())) {
        if (!emptyText.empty()) {
            const QString text = QString::fromStdString(emptyText);
            context.setPenColor(Qt::black);
            context.drawString(text, IPoint{rowPane->width() / 2 - font.textWidth(text) / 2,
                                            rowPane->height() / 2 - font.maxCharHeight() / 2});
        }
        return;
    }
    const int height = safeRowHeight();
    const int count = rowCount();
    for (int position = 1; position <= layoutNow.visibleRows; ++position) {
        const int row = topRow() + position - 1;
        const int y = rowPane->height() - height * position;
        if (y < 0 || row > count)
            break;
        const QRect band(0, height * (position - 1), rowPane->width(), height);
        if (band.intersects(area))
            drawRow(context, position, font);
    }
    endRows();
    drawGrid(context);
}

void GListControl::drawRow(IGraphicContext& context, int position, const IFont& font)
{
    const auto fresh = [&context] {
        context.setFillColor(Qt::white);
        context.setPenColor(Qt::black);
        context.setDrawOperation(IGraphicContext::DrawOperation::fillAndFrame);
    };
    const int row = topRow() + position - 1;
    const IRectangle rectangle = rowRectangle(position);
    fresh();
    drawRowBackground(context, rectangle, row, true);
    for (int column = 1; column <= columns.count(); ++column) {
        fresh();
        drawCell(context, cellRectangle(position, column), column, row, font);
    }
    fresh();
    drawRowBackground(context, rectangle, row, false);
}

void GListControl::drawGrid(IGraphicContext& context)
{
    if (!grid)
        return;
    context.setPenColor(frameShadow);
    const int offset = 1 - horizontalOffset();
    for (int column = 1; column <= columns.count(); ++column) {
        const int x = offset + columns.x(column) + columns.width(column) - 1;
        context.drawLine(IPoint{x, 0}, IPoint{x, rowPane->height() - 1});
    }
}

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
        headerPane->update(QRect(title.minX - 1, 0, title.width() + 3, headerPane->height()));
}

void GListControl::moveTrackingLine(int x)
{
    if (x < 0 || x > rowPane->width()) {
        tracking = -1;
        trackingMark->hide();
        return;
    }
    tracking = x;
    trackingMark->setGeometry(headerPane->x() + x, 0, 1, rowPane->geometry().bottom() + 1);
    trackingMark->show();
    trackingMark->raise();
}

void GListControl::updatePointerShapes()
{
    // Qt shows no pointer of a disabled window: over one it shows the pointer of the nearest enabled
    // parent. The panes are disabled while the list is, so the wait pointer is the list's own.
    if (disabled) {
        headerPane->unsetCursor();
        rowPane->unsetCursor();
        setCursor(Qt::WaitCursor);
        return;
    }
    unsetCursor();
    rowPane->unsetCursor();
    if (state == HeaderState::onBorder || state == HeaderState::draggingBorder)
        headerPane->setCursor(Qt::SizeHorCursor);
    else
        headerPane->unsetCursor();
}

void GListControl::headerMouseMove(QPoint point)
{
    if (disabled)
        return;
    const bool inside = headerPane->rect().contains(point);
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
        && headerPane->rect().contains(point))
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
    QMenu* menu = nullptr;
    if (from == rowPane) {
        const int row = rowAtPoint(event->pos());
        const int contentX = event->pos().x() + horizontalOffset() - 1;
        menu = row <= rowCount() && contentX < columns.totalWidth() ? rowMenu(row) : emptyAreaMenu();
    } else {
        menu = emptyAreaMenu();
    }
    showMenu(menu, event->globalPos());
}

bool GListControl::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;   // focus moves and the window's own keys (default button, cancel) go on
    default:
        break;
    }
    if (!event->text().isEmpty() && event->text()[0].isPrint() && !(event->modifiers() & Qt::ControlModifier))
        return false;   // characters are for the window; the list acts on cursor keys only
    if (disabled)
        return true;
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
    rowPane->setFocus(Qt::OtherFocusReason);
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
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
