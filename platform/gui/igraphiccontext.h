#pragma once

#include "platform/gui/ifont.h"
#include "platform/igeometry.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <memory>
#include <span>

class QPainter;
class QPaintDevice;

// Drawing in the program's own coordinates: y grows upward from the bottom edge of the device, and
// an optional world transform (scale, then offset) maps chart units onto device pixels. The y flip
// happens here and nowhere else. Shapes are drawn with one-pixel lines whatever the zoom; text is
// drawn upright, at a baseline point, scaled with the world transform.
//
// The context keeps the state that the drawing calls use: draw operation, pen type and colour, fill
// colour and pattern, mix mode, corner rounding and font. Lines and frames cover both end points,
// so a rectangle from (0, 0) to (w - 1, h - 1) covers a w by h device exactly.
//
// Use it from the thread that owns the device: widgets in their paintEvent, images and printers on
// any one thread.
class IGraphicContext {
public:
    enum class DrawOperation { fill, frame, fillAndFrame };
    enum class PenType { solid, dotted };
    enum class FillPattern { solid, dense5, dense6, dense7 };
    // exclusiveOr and invert work on raster devices (widgets, images); printers overpaint.
    enum class MixMode { overpaint, exclusiveOr, invert };

    // Draws with a painter that the caller has begun, on a device deviceHeight pixels high
    // (a widget's height in its paintEvent).
    IGraphicContext(QPainter& painter, int deviceHeight);
    // Begins its own painter on the device (an image, a pixmap, a printer) and ends it when destroyed.
    explicit IGraphicContext(QPaintDevice& device);
    ~IGraphicContext();
    IGraphicContext(const IGraphicContext&) = delete;
    IGraphicContext& operator=(const IGraphicContext&) = delete;

    // Colours by value or by standard colour index; an index outside 0 to 15 is ignored.
    void setPenColor(const QColor& color);
    void setPenColor(Qt::GlobalColor color) { setPenColor(QColor(color)); }
    void setPenColor(int colorIndex);
    QColor penColor() const { return pen; }
    void setFillColor(const QColor& color);
    void setFillColor(Qt::GlobalColor color) { setFillColor(QColor(color)); }
    void setFillColor(int colorIndex);
    QColor fillColor() const { return fill; }

    void setDrawOperation(DrawOperation operation) { drawOp = operation; }
    DrawOperation drawOperation() const { return drawOp; }
    void setPenType(PenType type) { penStyle = type; }
    PenType penType() const { return penStyle; }
    void setFillPattern(FillPattern pattern) { patternKind = pattern; }
    FillPattern fillPattern() const { return patternKind; }
    void setMixMode(MixMode mode) { mix = mode; }
    MixMode mixMode() const { return mix; }
    // Radii of the corners of rectangles, in the same units as the rectangles; (0, 0) for square ones.
    void setRounding(int xRadius, int yRadius) { rounding = {xRadius, yRadius}; }
    ISize roundingRadii() const { return rounding; }

    void setFont(const IFont& font);
    const IFont& font() const { return currentFont; }

    // A point p is drawn at p * scale + offset in the device's y-up pixels; replaces any earlier one.
    void setWorldTransform(double scaleX, double scaleY, double offsetX, double offsetY);
    void resetWorldTransform() { setWorldTransform(1.0, 1.0, 0.0, 0.0); }
    double worldScaleX() const { return scaleX; }
    double worldScaleY() const { return scaleY; }

    void drawLine(IPoint from, IPoint to);
    // Uses the draw operation, the pen and fill state and the rounding radii.
    void drawRectangle(const IRectangle& rectangle);
    // The ellipse that fits the rectangle.
    void drawEllipse(const IRectangle& enclosing);
    void drawPolygon(std::span<const IPoint> points);
    // A shape given relative to `at` (an arrowhead relative to its tip), turned about `at` by
    // `degrees` counter-clockwise (y upward) and drawn there.
    void drawPolygon(std::span<const IPoint> relative, IPoint at, double degrees);
    // Text with its baseline starting at `baseline`, in the pen colour and the context's font.
    void drawString(const QString& text, IPoint baseline);
    // The same, cut off outside `clip` (both corners included).
    void drawString(const QString& text, IPoint baseline, const IRectangle& clip);
    // The bitmap with its lower-left pixel at `lowerLeft`, scaled with the world transform.
    void drawBitmap(const QPixmap& bitmap, IPoint lowerLeft);

    // Cuts off everything drawn from now on outside a block of device pixels (y-up, not transformed):
    // columns minX to maxX - 1 and rows minY to maxY - 1, so that blocks side by side share no pixel.
    // Replaces an earlier cut; the cuts of single strings lie within it.
    void setClipRectangle(const IRectangle& pixels);
    void clearClip();

    // The device pixel (Qt's y-down coordinates) where a point lands.
    QPoint devicePoint(IPoint point) const;
    int deviceHeight() const { return height; }
    // For drawing that the context does not offer; the caller restores what it changes.
    QPainter& painter() { return *paint; }

private:
    QPointF deviceExact(double x, double y) const;
    QRect deviceRect(const IRectangle& rectangle) const;
    void preparePen(bool withPen);
    void prepareBrush(bool withBrush);
    void drawShape(const auto& drawIt);

    std::unique_ptr<QPainter> ownPainter;
    QPainter* paint = nullptr;
    int height = 0;

    QColor pen = Qt::black;
    QColor fill = Qt::white;
    DrawOperation drawOp = DrawOperation::fillAndFrame;
    PenType penStyle = PenType::solid;
    FillPattern patternKind = FillPattern::solid;
    MixMode mix = MixMode::overpaint;
    ISize rounding;
    IFont currentFont;
    QFont currentDrawingFont;        // resolved once per setFont, not per string
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};
