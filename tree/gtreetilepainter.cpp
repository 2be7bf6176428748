#include "tree/gtreetilepainter.h"

#include "platform/gui/igraphiccontext.h"
#include "tree/gtreechart.h"

#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

int tileStart(int position)
{
    constexpr int size = GTreeTilePainter::tileSize;
    return position >= 0 ? position / size * size : -((-position + size - 1) / size * size);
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
    // Each tile is drawn whole onto the tile image, so that Qt clips against the same edges whatever
    // part of it is asked for; only the part asked for is filled and copied.
    std::vector<IRectangle> parts;   // canvas coordinates, y upward, both corners included
    for (int top = tileStart(area.top()); top <= area.bottom(); top += tileSize)
        for (int left = tileStart(area.left()); left <= area.right(); left += tileSize) {
            const QRect part = area & QRect(left, top, tileSize, tileSize);
            parts.push_back(IRectangle(part.left(), canvasHeight - 1 - part.bottom(), part.right(), canvasHeight - 1 - part.top()));
        }

    std::unique_ptr<QPainter> painter;
    std::unique_ptr<IGraphicContext> context;
    const auto qtRectOf = [canvasHeight](const IRectangle& part) {
        return QRect(QPoint(part.minX, canvasHeight - 1 - part.maxY), QPoint(part.maxX, canvasHeight - 1 - part.minY));
    };
    const auto tileCorner = [](const QRect& part) { return QPoint(tileStart(part.left()), tileStart(part.top())); };
    chart.paintTiles(
        parts,
        [&](const IRectangle& part) -> IGraphicContext& {
            painter = std::make_unique<QPainter>(&tile);
            painter->translate(-tileCorner(qtRectOf(part)));
            context = std::make_unique<IGraphicContext>(*painter, canvasHeight);
            return *context;
        },
        [&](const IRectangle& part) {
            context.reset();
            painter.reset();
            const QRect shown = qtRectOf(part);
            const QRectF source(QPointF(shown.topLeft() - tileCorner(shown)) * pixelRatio, QSizeF(shown.size()) * pixelRatio);
            target.drawImage(QRectF(shown), tile, source);
        });
}
