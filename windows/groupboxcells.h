#pragma once

class IMultiCellCanvas;
class QGroupBox;

// Places a group box over cells of a canvas, with the controls it frames in the cells inside it.
// The grid sizes a row or column that a spanning group box covers by what else stands in it, so
// its frame would get no room of its own: here its first and last rows and columns become margins
// of the default cell size, and its second row leaves room for the title.
void addGroupBox(IMultiCellCanvas& canvas, QGroupBox* group, int column, int row, int columns, int rows);
