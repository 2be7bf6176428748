#pragma once

#include <QImage>
#include <QRect>

class GTreeChart;
class QPainter;

// Paints the tree view's canvas in tiles of a fixed grid, each drawn whole into an image of its own
// and copied onto the canvas. Qt clips a slanted line, an arrowhead or a ring at the edge of what it
// paints and starts it afresh there, one pixel off; drawn against the edges of the update area, a
// repaint after a click or a scroll would then not match the rest of the picture. Against the fixed
// tile edges every pixel comes out the same whichever area asks for it.
class GTreeTilePainter {
public:
    // A multiple of 8, so the fill patterns keep their phase from tile to tile.
    static constexpr int tileSize = 512;

    // Paints `area` (Qt coordinates of the canvas, canvasHeight pixels high) with `target`, whose
    // device has pixelRatio device pixels to a pixel of the canvas.
    void paint(QPainter& target, GTreeChart& chart, int canvasHeight, const QRect& area, qreal pixelRatio = 1);

private:
    QImage tile;   // kept from paint to paint
};
