/*
 * Maps the program's y-up coordinates, scaled and offset by the world transform, onto a QPainter's
 * y-down device pixels, and draws shapes, text and bitmaps. The setters only record state. Each
 * draw call turns that state into a QPen and QBrush inside drawShape, which saves the painter,
 * applies the mix mode and restores it afterwards, so no call leaves painter state behind for the
 * next one. The context either borrows a painter the caller began or owns one begun on a device;
 * the owned painter ends when the unique_ptr destroys it.
 */
#include "platform/gui/igraphiccontext.h"

#include "platform/gui/istandardcolors.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>
#include <vector>

IGraphicContext::IGraphicContext(QPainter& painter, int deviceHeight)
    : paint(&painter), height(deviceHeight), currentDrawingFont(currentFont.drawingFont())
{
    // Without antialiasing, one-pixel lines land on whole pixels instead of being smeared across
    // two.
    paint->setRenderHint(QPainter::Antialiasing, false);
}

// ownPainter is declared before paint, so it is already built when paint takes its address.
IGraphicContext::IGraphicContext(QPaintDevice& device)
    : ownPainter(std::make_unique<QPainter>(&device)), paint(ownPainter.get()), height(device.height()),
      currentDrawingFont(currentFont.drawingFont())
{
    paint->setRenderHint(QPainter::Antialiasing, false);
}

IGraphicContext::~IGraphicContext() = default;

void IGraphicContext::setPenColor(const QColor& color) { pen = color; }

void IGraphicContext::setPenColor(int colorIndex)
{
    // An index with no standard colour yields an empty optional, and the pen keeps its current
    // colour.
    if (const auto color = IStandardColors::color(colorIndex))
        pen = *color;
}

void IGraphicContext::setFillColor(const QColor& color) { fill = color; }

void IGraphicContext::setFillColor(int colorIndex)
{
    if (const auto color = IStandardColors::color(colorIndex))
        fill = *color;
}

void IGraphicContext::setFont(const IFont& font)
{
    currentFont = font;
    currentDrawingFont = font.drawingFont();
}

void IGraphicContext::setWorldTransform(double xScale, double yScale, double xOffset, double yOffset)
{
    scaleX = xScale;
    scaleY = yScale;
    offsetX = xOffset;
    offsetY = yOffset;
}

// Device y-up pixel row r is Qt's row height - 1 - r: the one place where y is flipped.
QPointF IGraphicContext::deviceExact(double x, double y) const
{
    // With identity transform and height 100, y 0 maps to Qt row 99 and y 99 to row 0; with scale
    // 2 and offset 10, x 3 maps to column 16.
    return {x * scaleX + offsetX, (height - 1) - (y * scaleY + offsetY)};
}

QPoint IGraphicContext::devicePoint(IPoint point) const
{
    const QPointF exact = deviceExact(point.x, point.y);
    // lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return {int(std::lround(exact.x())), int(std::lround(exact.y()))};
}

void IGraphicContext::setClipRectangle(const IRectangle& pixels)
{
    // y-up rows minY to maxY - 1 become Qt rows height - maxY to height - 1 - minY; with height
    // 100, minY 10 and maxY 20 that is rows 80 to 89.
    paint->setClipRect(QRect(pixels.minX, height - pixels.maxY, pixels.width(), pixels.height()), Qt::ReplaceClip);
}

void IGraphicContext::clearClip() { paint->setClipping(false); }

QRect IGraphicContext::deviceRect(const IRectangle& rectangle) const
{
    // Each corner is mapped on its own and the results are sorted, because a negative scale or the
    // y flip swaps which corner is top-left; QRect from two points includes both of them.
    const QPoint a = devicePoint(rectangle.bottomLeft());
    const QPoint b = devicePoint(rectangle.topRight());
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));   // both corners included
}

void IGraphicContext::preparePen(bool withPen)
{
    if (!withPen) {
        paint->setPen(Qt::NoPen);
        return;
    }
    // A cosmetic width of 1 stays one device pixel whatever scaling the painter carries.
    QPen qpen(pen, 1);
    qpen.setCosmetic(true);
    switch (penStyle) {
    case PenType::solid:
        break;
    case PenType::dotted:
        // The dash pattern is in pen widths: one pixel drawn, one skipped.
        qpen.setDashPattern({1.0, 1.0});
        break;
    }
    paint->setPen(qpen);
}

void IGraphicContext::prepareBrush(bool withBrush)
{
    if (!withBrush) {
        paint->setBrush(Qt::NoBrush);
        return;
    }
    Qt::BrushStyle style = Qt::SolidPattern;
    switch (patternKind) {
    case FillPattern::solid: style = Qt::SolidPattern; break;
    case FillPattern::dense5: style = Qt::Dense5Pattern; break;
    case FillPattern::dense6: style = Qt::Dense6Pattern; break;
    case FillPattern::dense7: style = Qt::Dense7Pattern; break;
    }
    paint->setBrush(QBrush(fill, style));
}

// Runs one shape's drawing with the mix mode in force, leaving the painter as it was.
void IGraphicContext::drawShape(const auto& drawIt)
{
    // Saving before the composition mode is changed means restore puts overpaint back, both for
    // the next shape and for callers using painter().
    paint->save();
    switch (mix) {
    case MixMode::overpaint:
        break;
    case MixMode::exclusiveOr:
        paint->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case MixMode::invert:
        paint->setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    }
    drawIt();
    paint->restore();
}

void IGraphicContext::drawLine(IPoint from, IPoint to)
{
    drawShape([&] {
        preparePen(true);
        paint->drawLine(devicePoint(from), devicePoint(to));
    });
}

void IGraphicContext::drawRectangle(const IRectangle& rectangle)
{
    const QRect area = deviceRect(rectangle);
    const bool fills = drawOp != DrawOperation::frame;
    const bool frames = drawOp != DrawOperation::fill;
    // The magnitudes are used so that a mirrored world transform still gives positive corner
    // radii.
    const double xRadius = rounding.width * std::abs(scaleX);
    const double yRadius = rounding.height * std::abs(scaleY);
    drawShape([&] {
        if (xRadius > 0 && yRadius > 0) {
            preparePen(frames);
            prepareBrush(fills);
            // A framed outline runs through the corner pixels; a fill alone covers them.
            const QRectF shape = frames ? QRectF(area.x(), area.y(), area.width() - 1, area.height() - 1)
                                        : QRectF(area);
            paint->drawRoundedRect(shape, xRadius, yRadius, Qt::AbsoluteSize);
            return;
        }
        if (fills) {
            prepareBrush(true);
            // fillRect paints the brush prepareBrush just set over the whole area, both corners
            // included, and ignores the pen.
            paint->fillRect(area, paint->brush());
        }
        if (frames) {
            preparePen(true);
            paint->setBrush(Qt::NoBrush);
            // Qt's outline of a w - 1 wide rectangle covers w pixels with a one-pixel pen, so the
            // frame lies on the same pixels as the fill.
            paint->drawRect(area.x(), area.y(), area.width() - 1, area.height() - 1);
        }
    });
}

void IGraphicContext::drawEllipse(const IRectangle& enclosing)
{
    const QRect area = deviceRect(enclosing);
    drawShape([&] {
        preparePen(drawOp != DrawOperation::fill);
        prepareBrush(drawOp != DrawOperation::frame);
        // One less in each direction, as in drawRectangle, so the outline stays within the
        // enclosing rectangle's pixels.
        paint->drawEllipse(QRect(area.x(), area.y(), area.width() - 1, area.height() - 1));
    });
}

void IGraphicContext::drawPolygon(std::span<const IPoint> points)
{
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const IPoint& point : points)
        polygon << devicePoint(point);
    drawShape([&] {
        preparePen(drawOp != DrawOperation::fill);
        prepareBrush(drawOp != DrawOperation::frame);
        paint->drawPolygon(polygon);
    });
}

void IGraphicContext::drawPolygon(std::span<const IPoint> relative, IPoint at, double degrees)
{
    // The standard rotation, counter-clockwise in y-up coordinates: (10, 0) turned by 90 degrees
    // gives cosine 0 and sine 1, so x = 0 and y = 10. Each point is rounded to whole units.
    const double radians = degrees * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    std::vector<IPoint> turned;
    turned.reserve(relative.size());
    for (const IPoint& point : relative)
        turned.push_back({at.x + int(std::lround(point.x * cosine - point.y * sine)),
                          at.y + int(std::lround(point.x * sine + point.y * cosine))});
    drawPolygon(turned);
}

void IGraphicContext::drawString(const QString& text, IPoint baseline)
{
    drawShape([&] {
        const QPoint at = devicePoint(baseline);
        // A plain colour gives a solid pen, so text ignores the dotted pen type.
        paint->setPen(pen);
        paint->setFont(currentDrawingFont);
        // Qt puts the glyphs above its baseline row; ours stand on theirs, so move down one row.
        paint->translate(at.x(), at.y() + 1);
        // Scaling by magnitudes keeps glyphs upright and unmirrored even when the world transform
        // has a negative scale.
        paint->scale(std::abs(scaleX), std::abs(scaleY));
        paint->drawText(0, 0, text);
    });
}

void IGraphicContext::drawString(const QString& text, IPoint baseline, const IRectangle& clip)
{
    paint->save();
    // The string's clip is intersected with any clip set by setClipRectangle; restore removes it
    // again afterwards.
    paint->setClipRect(deviceRect(clip), paint->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    drawString(text, baseline);
    paint->restore();
}

void IGraphicContext::drawBitmap(const QPixmap& bitmap, IPoint lowerLeft)
{
    // deviceRect includes both corners, so the size is one less than the bitmap's; at scale 1 the
    // target is exactly the bitmap's size in pixels.
    const IRectangle place(lowerLeft, ISize{bitmap.width() - 1, bitmap.height() - 1});
    const QRect target = deviceRect(place);
    // drawPixmap stretches the bitmap to fill the target, which is how the bitmap follows the
    // world transform.
    drawShape([&] { paint->drawPixmap(target, bitmap); });
}
