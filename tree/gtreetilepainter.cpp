#include "tree/gtreetilepainter.h"

#include "platform/gui/igraphiccontext.h"
#include "tree/gtreechart.h"

#include <QPainter>

#include <cmath>

namespace {

int tileStart(int position)
{
    return position >= 0 ? position / GTreeTilePainter::tileSize * GTreeTilePainter::tileSize
                         : -((-position + GTreeTilePainter::tileSize - 1) / GTreeTilePainter::tileSize * GTreeTilePainter::tileSize);
}

} // namespace

void GTreeTilePainter::paint(QPainter& target, GTreeChart& chart, int canvasHeight, const QRect& area, qreal pixelRatio)
{
    if (area.isEmpty())
        return;
    if (tile.isNull() || tile.devicePixelRatio() != pixelRatio) {
        const int side = int(std::ceil(tileSize * pixelRatio));
        tile = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        tile.setDevicePixelRatio(pixelRatio);   // as sharp as the screen it is copied to
    }
    for (int top = tileStart(area.top()); top <= area.bottom(); top += tileSize) {
        for (int left = tileStart(area.left()); left <= area.right(); left += tileSize) {
            {
                QPainter painter(&tile);
                painter.translate(-left, -top);
                IGraphicContext context(painter, canvasHeight);
                // The tile in canvas coordinates, y upward, both corners included.
                const int bottom = top + tileSize - 1;
                chart.paint(context, IRectangle(left, canvasHeight - 1 - bottom, left + tileSize - 1, canvasHeight - 1 - top));
            }
            target.drawImage(QPoint(left, top), tile);
        }
    }
}
