#include "platform/gui/imulticellcanvas.h"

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

    // Each line's minimum and stretch are worked out whole and set only where they differ from
    // what the grid has: every setting invalidates the layout, even one that is set back at once.
    const auto sizeLines = [](int count, const std::map<int, Line>& own, const std::vector<bool>& used,
                              int defaultSize, auto setMinimum, auto setStretch) {
        std::vector<int> minimum(std::size_t(count + 1), 0);
        std::vector<int> stretch(std::size_t(count + 1), 0);
        bool anyExpandable = false;
        for (int line = 1; line <= count; ++line) {
            const auto found = own.find(line);
            if (found != own.end()) {
                minimum[std::size_t(line - 1)] = found->second.size;
                stretch[std::size_t(line - 1)] = found->second.expandable ? 1 : 0;
                anyExpandable = anyExpandable || found->second.expandable;
            } else if (!used[std::size_t(line)]) {
                minimum[std::size_t(line - 1)] = defaultSize;
            }
        }
        // Without an expandable line the spare room goes to an empty line past the last one.
        stretch[std::size_t(count)] = anyExpandable ? 0 : 1;
        for (int index = 0; index <= count; ++index) {
            setMinimum(index, minimum[std::size_t(index)]);
            setStretch(index, stretch[std::size_t(index)]);
        }
    };
    // A line past the grid's last one has nothing set yet: the grid answers for such a line with
    // whatever lies past the end of its own table, so it is not asked.
    const auto columnSet = [this](int c, int (QGridLayout::*get)(int) const) {
        return c < grid->columnCount() ? (grid->*get)(c) : 0;
    };
    const auto rowSet = [this](int r, int (QGridLayout::*get)(int) const) {
        return r < grid->rowCount() ? (grid->*get)(r) : 0;
    };
    sizeLines(columnCount, columns, columnUsed, sharedDefaultCell.width,
              [&](int c, int w) { if (columnSet(c, &QGridLayout::columnMinimumWidth) != w) grid->setColumnMinimumWidth(c, w); },
              [&](int c, int s) { if (columnSet(c, &QGridLayout::columnStretch) != s) grid->setColumnStretch(c, s); });
    sizeLines(rowCount, rows, rowUsed, sharedDefaultCell.height,
              [&](int r, int h) { if (rowSet(r, &QGridLayout::rowMinimumHeight) != h) grid->setRowMinimumHeight(r, h); },
              [&](int r, int s) { if (rowSet(r, &QGridLayout::rowStretch) != s) grid->setRowStretch(r, s); });
}
