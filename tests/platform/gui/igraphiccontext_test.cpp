/*
 * Checks the drawing layer on a 40-pixel white image: the standard colour table, colour setters,
 * y-up coordinates with the origin at the bottom-left, rectangles and lines that include both end
 * points, world transforms, turned polygons, clipped text, exclusive-or drawing and font metrics.
 * Most drawing tests open an IGraphicContext on the image inside a block of their own and read
 * pixels after that block closes; pixelUp turns the tests' y-up points into image rows.
 */
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/istandardcolors.h"

#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr int imageSide = 40;

QImage whiteImage()
{
    QImage image(imageSide, imageSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The colour at a point given with y upward, as the program's drawing sees it.
QColor pixelUp(const QImage& image, int x, int y)
{
    // Row 0 of a QImage is its top, so y = 0 maps to row 39 and y = 39 to row 0.
    return image.pixelColor(x, image.height() - 1 - y);
}

int countPixels(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

} // namespace

// Entries at both ends of the valid range, 0 and 15, and two inside it; -1 and 16 give an empty
// result, as does indexOf for a colour not in the table.
TEST(StandardColors, TableAndIndexesOutsideIt)
{
    EXPECT_EQ(*IStandardColors::color(0), QColor(255, 255, 255));
    EXPECT_EQ(*IStandardColors::color(8), QColor(131, 131, 131));
    EXPECT_EQ(*IStandardColors::color(13), QColor(0, 146, 170));
    EXPECT_EQ(*IStandardColors::color(15), QColor(204, 204, 204));
    EXPECT_FALSE(IStandardColors::color(-1));
    EXPECT_FALSE(IStandardColors::color(16));
    EXPECT_EQ(IStandardColors::indexOf(QColor(128, 128, 0)), 14);
    EXPECT_FALSE(IStandardColors::indexOf(QColor(1, 2, 3)));
}

// An index outside the table leaves the last valid colour in place: red survives 16 and -3, dark
// cyan survives 99.
TEST(GraphicContext, ColourSettersIgnoreIndexesOutsideTheTable)
{
    QImage image = whiteImage();
    IGraphicContext context(image);
    context.setPenColor(IStandardColors::red);
    context.setPenColor(16);
    context.setPenColor(-3);
    EXPECT_EQ(context.penColor(), QColor(255, 0, 0));
    context.setFillColor(IStandardColors::darkCyan);
    context.setFillColor(99);
    EXPECT_EQ(context.fillColor(), QColor(0, 146, 170));
    context.setPenColor(Qt::blue);                      // a Qt colour is a colour, not index 9
    EXPECT_EQ(context.penColor(), QColor(0, 0, 255));
}

// IRectangle(0, 0, 3, 1) spans columns 0 to 3 and rows 0 to 1 inclusive, so 4 × 2 = 8 blue pixels,
// with (4, 1) and (0, 2) just outside.
TEST(GraphicContext, OriginIsBottomLeftAndRectanglesIncludeBothCorners)
{
    QImage image = whiteImage();
    {
        IGraphicContext context(image);
        context.setFillColor(IStandardColors::blue);
        context.setDrawOperation(IGraphicContext::DrawOperation::fill);
        context.drawRectangle(IRectangle(0, 0, 3, 1));
    }
    EXPECT_EQ(countPixels(image, Qt::blue), 4 * 2);
    EXPECT_EQ(pixelUp(image, 0, 0), QColor(Qt::blue));
    EXPECT_EQ(pixelUp(image, 3, 1), QColor(Qt::blue));
    EXPECT_EQ(pixelUp(image, 4, 1), QColor(Qt::white));
    EXPECT_EQ(pixelUp(image, 0, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, imageSide - 1), QColor(Qt::blue));   // bottom row of the image
}

// A 9 × 9 size from (5, 5) reaches (14, 14), a 10 × 10 square: its one-pixel frame is 4 × 10 − 4 =
// 36 black pixels and the inside 8 × 8 = 64 yellow ones, so the fill does not overdraw the frame.
TEST(GraphicContext, FillAndFrameFramesWithThePenAndFillsInside)
{
    QImage image = whiteImage();
    {
        IGraphicContext context(image);
        context.setPenColor(IStandardColors::black);
        context.setFillColor(IStandardColors::yellow);
        context.drawRectangle(IRectangle(IPoint{5, 5}, ISize{9, 9}));   // default: fill and frame
    }
    EXPECT_EQ(pixelUp(image, 5, 5), QColor(Qt::black));
    EXPECT_EQ(pixelUp(image, 14, 14), QColor(Qt::black));
    EXPECT_EQ(pixelUp(image, 14, 9), QColor(Qt::black));
    EXPECT_EQ(pixelUp(image, 9, 9), QColor(Qt::yellow));
    EXPECT_EQ(pixelUp(image, 15, 14), QColor(Qt::white));
    EXPECT_EQ(countPixels(image, Qt::black), 4 * 9);
    EXPECT_EQ(countPixels(image, Qt::yellow), 8 * 8);
}

// The solid line sets all ten pixels from x = 2 to 11 and stops before 12; the dotted one must set
// more than two and fewer than eight.
TEST(GraphicContext, LinesCoverBothEndsAndDottedLinesLeaveGaps)
{
    QImage image = whiteImage();
    {
        IGraphicContext context(image);
        context.drawLine({2, 3}, {11, 3});
        context.setPenType(IGraphicContext::PenType::dotted);
        context.drawLine({2, 10}, {11, 10});
    }
    for (int x = 2; x <= 11; ++x)
        EXPECT_EQ(pixelUp(image, x, 3), QColor(Qt::black)) << x;
    EXPECT_EQ(pixelUp(image, 12, 3), QColor(Qt::white));
    int dots = 0;
    for (int x = 2; x <= 11; ++x)
        dots += pixelUp(image, x, 10) == QColor(Qt::black);
    EXPECT_GT(dots, 2);
    EXPECT_LT(dots, 8);
}

// setWorldTransform(2, 2, 5, 1) maps (x, y) to (2x + 5, 2y + 1) in y-up pixels: (10, 10) gives
// (25, 21), device row 40 − 1 − 21 = 18. The rectangle (0, 0)–(2, 2) so covers (5, 1) to (9, 5),
// and column 10 stays white.
TEST(GraphicContext, WorldTransformScalesAndMovesInYUpUnits)
{
    QImage image = whiteImage();
    IGraphicContext context(image);
    context.setWorldTransform(2.0, 2.0, 5.0, 1.0);
    EXPECT_EQ(context.devicePoint({0, 0}), QPoint(5, imageSide - 1 - 1));
    EXPECT_EQ(context.devicePoint({10, 10}), QPoint(25, imageSide - 1 - 21));
    context.setDrawOperation(IGraphicContext::DrawOperation::fill);
    context.setFillColor(IStandardColors::red);
    context.drawRectangle(IRectangle(0, 0, 2, 2));
    EXPECT_EQ(pixelUp(image, 5, 1), QColor(Qt::red));
    EXPECT_EQ(pixelUp(image, 9, 5), QColor(Qt::red));
    EXPECT_EQ(pixelUp(image, 10, 5), QColor(Qt::white));
}

// Turning by +90 degrees is anticlockwise with y up: the base point (0, 6) goes to (−6, 0), so
// around the tip at (20, 20) the body reaches (16, 20) while (24, 20) and (20, 25) stay white.
TEST(GraphicContext, TurnedPolygonPointsWhereTheAngleSays)
{
    // An arrowhead pointing down (tip at the origin of its points), turned by +90 degrees, points right.
    constexpr std::array<IPoint, 3> smallDown{{{0, 0}, {-4, 6}, {4, 6}}};
    QImage image = whiteImage();
    {
        IGraphicContext context(image);
        context.setFillColor(IStandardColors::black);
        context.drawPolygon(smallDown, {20, 20}, 90.0);
    }
    EXPECT_EQ(pixelUp(image, 16, 20), QColor(Qt::black));   // the body lies left of the tip
    EXPECT_EQ(pixelUp(image, 24, 20), QColor(Qt::white));
    EXPECT_EQ(pixelUp(image, 20, 25), QColor(Qt::white));
}

// The baseline is at y = 10: ink must appear in the upper half of the maximum ascender and none in
// rows 0 to 9. The clip rectangle (0, 0, 9, 39) includes column 9, so every pixel from column 10
// on must stay white however far the four Ws run.
TEST(GraphicContext, TextStandsUprightOnItsBaselineAndKeepsToItsClip)
{
    QImage image = whiteImage();
    const IFont font("Helv", 20);
    {
        IGraphicContext context(image);
        context.setFont(font);
        context.drawString("T", {4, 10});
    }
    // The bar of a "T" is at the top: ink near the top of the glyph box, none below the baseline.
    const int top = 10 + font.maxAscender() - 1;
    int inkHigh = 0, inkLow = 0;
    for (int x = 0; x < imageSide; ++x) {
        for (int y = 10 + font.maxAscender() / 2; y <= top; ++y)
            inkHigh += pixelUp(image, x, y) != QColor(Qt::white);
        for (int y = 0; y < 10; ++y)
            inkLow += pixelUp(image, x, y) != QColor(Qt::white);
    }
    EXPECT_GT(inkHigh, 10);
    EXPECT_EQ(inkLow, 0);

    QImage clipped = whiteImage();
    {
        IGraphicContext context(clipped);
        context.setFont(font);
        context.drawString("WWWW", {0, 10}, IRectangle(0, 0, 9, 39));
    }
    for (int y = 0; y < imageSide; ++y)
        for (int x = 10; x < imageSide; ++x)
            ASSERT_EQ(pixelUp(clipped, x, y), QColor(Qt::white)) << x << "," << y;
}

// Inverting twice restores each pixel, so after the second identical dotted frame all 1600 pixels
// are white; the count between the calls shows the first draw changed some.
TEST(GraphicContext, ExclusiveOrDrawnTwiceRemovesItself)
{
    QImage image = whiteImage();
    {
        IGraphicContext context(image);
        context.setMixMode(IGraphicContext::MixMode::invert);
        context.setDrawOperation(IGraphicContext::DrawOperation::frame);
        context.setPenType(IGraphicContext::PenType::dotted);
        context.drawRectangle(IRectangle(3, 3, 20, 20));
        EXPECT_GT(countPixels(image, Qt::black), 10);
        context.drawRectangle(IRectangle(3, 3, 20, 20));
    }
    EXPECT_EQ(countPixels(image, Qt::white), imageSide * imageSide);
}

// Old face names come back unchanged from name() while drawing with an installed face: System VIO
// gives every character one width, Helv proportional widths. The width of "22" may differ from two
// digit widths by one pixel of rounding.
TEST(Font, OldFaceNamesDrawWithInstalledFacesAndKeepTheirNames)
{
    for (const char* name : {"Helv", "Times New Roman", "System VIO"}) {
        SCOPED_TRACE(name);
        const IFont font(name, 10);
        EXPECT_EQ(font.name(), name);
        EXPECT_EQ(font.maxCharHeight(), font.maxAscender() + font.maxDescender());
        EXPECT_GT(font.maxDescender(), 0);
        EXPECT_GT(font.charWidth('2'), 0);
        EXPECT_NEAR(font.textWidth("22"), 2 * font.charWidth('2'), 1);
    }
    EXPECT_EQ(IFont("System VIO", 10).charWidth('i'), IFont("System VIO", 10).charWidth('W'));
    EXPECT_NE(IFont("Helv", 10).charWidth('i'), IFont("Helv", 10).charWidth('W'));
    EXPECT_EQ(QFontInfo(IFont("Times New Roman", 10).qFont()).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(IFont("Helv", 10).qFont()).family(), "Liberation Sans");
}
