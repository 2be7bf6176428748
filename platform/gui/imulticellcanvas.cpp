#include "platform/gui/imulticellcanvas.h"

#include <QEvent>
#include <QGridLayout>

#include <algorithm>

namespace {

ISize sharedDefaultCell{10, 10};

} // namespace

IMultiCellCanvas::IMultiCellCanvas(QWidget* parent) : QWidget(parent), grid(new QGridLayout(this))
{
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
}

void IMultiCellCanvas::setDefaultCell(ISize size) { sharedDefaultCell = size; }

ISize IMultiCellCanvas::defaultCell() { return sharedDefaultCell; }

void IMultiCellCanvas::addToCell(QWidget* child, int column, int row, int columnSpan, int rowSpan)
{
    column = std::max(1, column);
    row = std::max(1, row);
    columnSpan = std::max(1, columnSpan);
    rowSpan = std::max(1, rowSpan);
    grid->addWidget(child, row - 1, column - 1, rowSpan, columnSpan);
    columnCount = std::max(columnCount, column + columnSpan - 1);
    rowCount = std::max(rowCount, row + rowSpan - 1);
    applyCellSizes();
}

void IMultiCellCanvas::setColumnWidth(int column, int width, bool expandable)
{
    if (column < 1)
        return;
    columns[column] = {std::max(0, width), expandable};
    columnCount = std::max(columnCount, column);
    applyCellSizes();
}

void IMultiCellCanvas::setRowHeight(int row, int height, bool expandable)
{
    if (row < 1)
        return;
    rows[row] = {std::max(0, height), expandable};
    rowCount = std::max(rowCount, row);
    applyCellSizes();
}

bool IMultiCellCanvas::isColumnExpandable(int column) const
{
    const auto found = columns.find(column);
    return found != columns.end() && found->second.expandable;
}

bool IMultiCellCanvas::isRowExpandable(int row) const
{
    const auto found = rows.find(row);
    return found != rows.end() && found->second.expandable;
}

bool IMultiCellCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::LayoutRequest)
        applyCellSizes();    // the shared default may have changed since the cells were filled
    return QWidget::event(event);
}

void IMultiCellCanvas::applyCellSizes()
{
    // Which columns and rows hold a child: those are sized by their children.
    std::vector<bool> columnUsed(std::size_t(columnCount + 2), false);
    std::vector<bool> rowUsed(std::size_t(rowCount + 2), false);
    for (int index = 0; index < grid->count(); ++index) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        for (int c = column; c < column + columnSpan && c < columnCount; ++c)
            columnUsed[std::size_t(c + 1)] = true;
        for (int r = row; r < row + rowSpan && r < rowCount; ++r)
            rowUsed[std::size_t(r + 1)] = true;
    }

    const auto sizeLines = [](int count, const std::map<int, Line>& own, const std::vector<bool>& used,
                              int defaultSize, auto setMinimum, auto setStretch) {
        bool anyExpandable = false;
        for (int line = 1; line <= count + 1; ++line) {
            const auto found = own.find(line);
            int minimum = 0;
            bool expandable = false;
            if (found != own.end()) {
                minimum = found->second.size;
                expandable = found->second.expandable;
            } else if (line <= count && !used[std::size_t(line)]) {
                minimum = defaultSize;
            }
            setMinimum(line - 1, minimum);
            setStretch(line - 1, expandable ? 1 : 0);
            anyExpandable = anyExpandable || expandable;
        }
        // Without an expandable line the spare room goes to an empty line past the last one.
        setStretch(count, anyExpandable ? 0 : 1);
    };
    sizeLines(columnCount, columns, columnUsed, sharedDefaultCell.width,
              [this](int c, int w) { if (grid->columnMinimumWidth(c) != w) grid->setColumnMinimumWidth(c, w); },
              [this](int c, int s) { if (grid->columnStretch(c) != s) grid->setColumnStretch(c, s); });
    sizeLines(rowCount, rows, rowUsed, sharedDefaultCell.height,
              [this](int r, int h) { if (grid->rowMinimumHeight(r) != h) grid->setRowMinimumHeight(r, h); },
              [this](int r, int s) { if (grid->rowStretch(r) != s) grid->setRowStretch(r, s); });
}
