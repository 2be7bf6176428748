#pragma once

#include "platform/gui/imulticellcanvas.h"

#include <QRect>

// Lets the user pick one of the 16 standard colours (as an index 0 to 15): small filled squares in
// a 4 by 4 grid, the selected one marked with a dotted frame. A click selects a square and posts
// the palette's window id as a command, which reaches the palette's owner.
class GColorPalette : public IMultiCellCanvas {
    Q_OBJECT
public:
    static constexpr int cellSide = 21;

    GColorPalette(unsigned long windowId, QWidget* parent);

    int selectedColor() const { return selected; }
    // Moves the frame to another colour; sends nothing. An index outside 0 to 15 is ignored.
    void setSelectedColor(int index);

    // The colour square of an index, in the palette's coordinates.
    QRect cellRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* cells[16] = {};
    int selected = 0;
};
