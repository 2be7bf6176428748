#pragma once

#include "platform/igeometry.h"

#include <QWidget>

#include <map>

class QGridLayout;

// A canvas that places its children in the cells of a grid, cells counted from 1, rows from the top.
// A child may span several columns and rows. A column or row that holds no child and has no size of
// its own takes the default cell size, which is ONE setting shared by every canvas of the program:
// windows set it just before they fill their cells, and a canvas keeps the value it had when its
// cells were filled, so that a window opened later with another default leaves it as it stands.
// A child fills its cells as far as its size policy lets it; spare room goes to the expandable
// columns and rows, or is left empty at the right and bottom when there are none.
// The canvas changes its grid only when its cells change: a layout that set anything on the grid
// would ask for another layout, and the window would never come to rest.
class IMultiCellCanvas : public QWidget {
    Q_OBJECT
public:
    explicit IMultiCellCanvas(QWidget* parent = nullptr);

    static void setDefaultCell(ISize size);
    static ISize defaultCell();

    // Places child (made a child of the canvas) in the cell at column, row (from 1).
    void addToCell(QWidget* child, int column, int row, int columnCount = 1, int rowCount = 1);
    // Gives a column or row a width or height of its own (at least that, more when a child needs it)
    // and makes it expandable or not.
    void setColumnWidth(int column, int width, bool expandable = false);
    void setRowHeight(int row, int height, bool expandable = false);
    bool isColumnExpandable(int column) const;
    bool isRowExpandable(int row) const;

    QGridLayout* gridLayout() const { return grid; }

private:
    struct Line {
        int size = -1;           // -1: none of its own
        bool expandable = false;
    };

    // Sizes the lines of the grid from the cells and the shared default as it stands now; runs
    // only when the cells change.
    void applyCellSizes();

    QGridLayout* grid;
    std::map<int, Line> columns;
    std::map<int, Line> rows;
    int columnCount = 0;
    int rowCount = 0;
};
