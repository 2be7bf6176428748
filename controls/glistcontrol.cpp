/*
 * Builds the list from a title pane, a row pane, two scroll bars and a black marker window, and
 * sends the panes' painting and mouse events back into the list. layoutParts feeds size, bar
 * extents, columns and row count into GListLayout::compute, places every part from the result and
 * resets the bars with their signals blocked. A scroll repaints both panes and calls viewChanged.
 * A painting pass runs beginRows; then for each shown row the background, the cells and the
 * background again; then endRows and the grid.
 */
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

// frameShadow draws the frame's top and left lines and the grid; frameLight draws the frame's
// bottom and right; headerGrey fills the header behind the title buttons.
const QColor frameShadow{131, 131, 131};
const QColor frameLight{220, 220, 220};
const QColor headerGrey{204, 204, 204};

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
    // Only the header tracks the mouse (set in the list's constructor), so moves there arrive with
    // no button held and drive the hover states. The row area ignores moves.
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
    // Qt delivers a quick second press as a double-click followed by a release. On the header it
    // is handled as a press, so that release still finds a pressed title or border.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (kind == Kind::rows)
            list.rowAreaDoubleClick(event);
        else
            list.headerMousePress(event);
    }
    // Leaving the header ends only the hover states; a border drag or a pressed title goes on
    // until the button is released.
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
        // One wheel notch reports an angle of 120, so each notch moves three rows, and forward
        // notches move towards row 1. The event is accepted even while disabled, so it does not
        // reach the parent.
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
    // The row area is the focus proxy, so giving the list the focus puts it on the rows.
    rowPane->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(rowPane);

    // paintRows fills the row area with this window colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // The marker is a plain black window, hidden until a border drag shows it as the tracking
    // line.
    trackingMark->setAutoFillBackground(true);
    QPalette mark = trackingMark->palette();
    mark.setColor(QPalette::Window, Qt::black);
    trackingMark->setPalette(mark);
    trackingMark->hide();

    // Both bars start disabled with the range 1..1; the horizontal one stays hidden until a layout
    // needs it.
    horizontal->hide();
    horizontal->setEnabled(false);
    horizontal->setRange(1, 1);
    vertical->setRange(1, 1);
    vertical->setEnabled(false);
    for (QScrollBar* bar : {horizontal, vertical})
        bar->setFocusPolicy(Qt::NoFocus);
    connect(vertical, &QScrollBar::valueChanged, this, &GListControl::scrolled);
    connect(horizontal, &QScrollBar::valueChanged, this, &GListControl::scrolled);
    // actionTriggered arrives before the slider applies the action, so horizontalAction can
    // replace a page step with a column edge.
    connect(horizontal, &QScrollBar::actionTriggered, this, &GListControl::horizontalAction);

    // The list's eventFilter sees the events of its four parts before the parts do.
    for (QWidget* part : {static_cast<QWidget*>(headerPane), static_cast<QWidget*>(rowPane),
                          static_cast<QWidget*>(horizontal), static_cast<QWidget*>(vertical)})
        part->installEventFilter(this);
}

GListControl::~GListControl() = default;

// ---- columns and text ---------------------------------------------------------------------------

bool GListControl::addColumn(const std::string& title, int width)
{
    // For example, a title 20 pixels wide gives 3 × 20 + 6 = 66.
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
    // In the hooks' y-up coordinates minY is the cell's bottom, so the baseline sits one descender
    // above it and descenders stay inside the cell.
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

int GListControl::currentRow() const
{
    return 0;
}

// ---- geometry -----------------------------------------------------------------------------------

int GListControl::safeRowHeight() const
{
    // Guards the division in rowAtPoint and the position arithmetic against a hook answering 0 or
    // less.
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
    // The hidden bar's value is ignored, because it may still hold an offset from an earlier,
    // wider layout.
    return layoutNow.horizontalBarNeeded ? horizontal->value() : 1;
}

int GListControl::rowAtPoint(QPoint rowAreaPoint) const
{
    // Rows count from the row area's top edge. With rows 16 high and row 5 on top, y 40 gives 5 +
    // 40 / 16 = 7. A y above the area gives the top row.
    return topRow() + std::max(0, rowAreaPoint.y()) / safeRowHeight();
}

IRectangle GListControl::rowRectangle(int position) const
{
    const int height = safeRowHeight();
    // The bottom of the p-th row in y-up coordinates: with an area 160 high and rows 16 high,
    // position 1 starts at y 144, which is the band at the area's top.
    const int y = rowPane->height() - height * position;
    return IRectangle(IPoint{1 - horizontalOffset(), y}, ISize{columns.totalWidth() - 2, height - 1});
}

IRectangle GListControl::cellRectangle(int position, int column) const
{
    const int height = safeRowHeight();
    const int y = rowPane->height() - height * position;
    // The column's content x is moved into the row area by the same 1 − offset as the whole row.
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
    // One scroll bar's extent in each direction, plus the two frame lines that paintEvent draws.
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
        // Setting ranges and geometry can clamp a bar's value and emit valueChanged. The blockers
        // keep scrolled from running on a half-built layout; the repaints and viewChanged follow
        // once below.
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
    // Rows that are not shown are skipped. With row 10 on top, row 12 is position 3, and its band
    // starts at y 2 × height in Qt coordinates.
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
    // n is cut so the top row stays within 1..maximum; for example, at top 2 a scroll by −5
    // becomes −1.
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
    // A border drag in progress is abandoned: the parts are laid out again with the disabled flag
    // set, the state is cleared and the tracking line is hidden.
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
    // The disabled flag is part of the layout input, so the parts are placed again for the enabled
    // state.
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
    // A sunken frame: dark top and left edges, and light bottom and right edges that start one
    // pixel in, so the corners stay dark.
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
    // Added to a content x, this gives the header x, so offset 1 (not scrolled) changes nothing.
    const int offset = 1 - horizontalOffset();

    // One extra pass after the last column draws a filler button without a title, from the
    // columns' right edge across the rest of the header.
    for (int column = 1; column <= columns.count() + 1; ++column) {
        const bool filler = column > columns.count();
        const IRectangle button =
            filler ? IRectangle(IPoint{offset + columns.totalWidth(), 0}, ISize{width(), height - 1})
                   : titleRectangle(column);
        const bool pressed = !filler && state == HeaderState::titlePressed && stateColumn == column;
        if (!filler) {
            // A pressed title's text moves one pixel right and, in y-up coordinates, one pixel
            // down.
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

    // When there is nothing to draw, only the empty text is shown, and endRows is not called.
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
        // The loop ends at the first row past the last one, or at the first row whose bottom would
        // fall below the area.
        if (y < 0 || row > count)
            break;
        // This is the row's band in Qt coordinates. Rows outside the repainted area are skipped,
        // but endRows and the grid still run.
        const QRect band(0, height * (position - 1), rowPane->width(), height);
        if (band.intersects(area))
            drawRow(context, position, font);
    }
    endRows();
    drawGrid(context);
}

void GListControl::drawRow(IGraphicContext& context, int position, const IFont& font)
{
    // Before every hook the context is set back to a white fill, a black pen and fill and frame,
    // whatever the previous hook left.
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
        // Each line lies at a column's right edge and runs the full height of the row area.
        const int x = offset + columns.x(column) + columns.width(column) - 1;
        context.drawLine(IPoint{x, 0}, IPoint{x, rowPane->height() - 1});
    }
}
