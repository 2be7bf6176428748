/*
 * Lays a group box over a span of canvas cells and sizes its edge rows and columns. With column 2,
 * row 6, 6 columns and 4 rows, rows 6 and 9 become margins, row 7 gets the title's height, and
 * columns 2 and 7 become margins.
 */
#include "windows/groupboxcells.h"

#include "platform/gui/imulticellcanvas.h"

#include <QGroupBox>

void addGroupBox(IMultiCellCanvas& canvas, QGroupBox* group, int column, int row, int columns, int rows)
{
    canvas.addToCell(group, column, row, columns, rows);
    const ISize margin = IMultiCellCanvas::defaultCell();
    canvas.setRowHeight(row, margin.height);
    canvas.setRowHeight(row + 1, group->fontMetrics().height());
    canvas.setRowHeight(row + rows - 1, margin.height);
    canvas.setColumnWidth(column, margin.width);
    canvas.setColumnWidth(column + columns - 1, margin.width);
}
