/*
 * Draws a laid-out chart through an IGraphicContext for both the screen and the printer, skipping
 * whatever falls outside a cull rectangle in chart units. drawChart walks the layout's box array,
 * where drawPersonBox draws a halo, frame and texts and returns the next index. It then walks the
 * connection word array, where drawConnection decodes one record with recordAt and returns the
 * word where the next record starts. select runs the same cull tests ahead of time, so that
 * repeated partial draws can pass a Selection to the second drawChart instead of scanning the
 * whole chart. Every routine shares the context's pen, fill, draw-operation and font state, so
 * each one sets what it relies on before drawing.
 */
#include "tree/gtreedrawing.h"

#include "database/gdate.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/qstringfromutf8.h"
#include "tree/layout/gtreelayout.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using DrawOperation = IGraphicContext::DrawOperation;
using PenType = IGraphicContext::PenType;

// Arrowheads, relative to their tips. The small ones end child lines; the large ones, dotted, mark
// relatives that exist but are not shown.
constexpr std::array<IPoint, 3> smallDown{{{0, 0}, {-4, 6}, {4, 6}}};
constexpr std::array<IPoint, 3> smallRight{{{0, 0}, {-6, -4}, {-6, 4}}};
constexpr std::array<IPoint, 3> largeUp{{{0, 0}, {-4, -10}, {5, -10}}};
constexpr std::array<IPoint, 3> largeLeft{{{0, 0}, {10, -5}, {10, 5}}};
constexpr std::array<IPoint, 3> largeDown{{{0, 0}, {-4, 10}, {5, 10}}};
constexpr std::array<IPoint, 3> largeRight{{{0, 0}, {-10, -5}, {-10, 5}}};

// The colour value given to every pen and fill when printing, in place of the settings' colours.
constexpr int black = 7;
// Corner rounding for female persons' boxes, the same in both directions; it is reset to 0
// straight after the frame, so every other rectangle keeps square corners.
constexpr int femaleCornerRadius = 7;
// On the screen, texts that would stand less than this many pixels high cannot be read; leaving
// them out keeps a zoomed-out repaint of a crowded chart within one frame.
constexpr double smallestReadableText = 4.0;

// Passes the shape, the position of its (0, 0) vertex and a turn in degrees to drawPolygon;
// whether it is filled or only framed follows the draw operation set beforehand.
void drawArrowhead(IGraphicContext& context, const std::array<IPoint, 3>& shape, IPoint tip, double degrees = 0)
{
    context.drawPolygon(shape, tip, degrees);
}

// Leaves the pen solid afterwards whatever it was before, so it only suits places where a solid
// pen is in force.
void drawDotted(IGraphicContext& context, const auto& draw)
{
    context.setPenType(PenType::dotted);
    draw();
    context.setPenType(PenType::solid);
}

} // namespace

// The metrics are measured from the font built here, so the box size the layout uses and the text
// placement the drawing uses come from the same font.
GTreeDrawStyle GTreeDrawStyle::of(const GTreeSettingsValues& settings)
{
    GTreeDrawStyle style;
    style.settings = settings;
    style.font = GTreeMetrics::fontOf(settings.font);
    style.metrics = GTreeMetrics::of(style.font);
    return style;
}

GTreeDrawing::GTreeDrawing(IGraphicContext& context, const GTreeLayout& layout, const GTreeDrawStyle& style)
    : context(context), layout(layout), style(style)
{
}

IRectangle GTreeDrawing::cullRectangle(const IRectangle& chartArea, const GTreeLayout& layout)
{
    // Half a box and its halo (one more for an odd extent), and further where a couple's
    // hidden-children arrowhead reaches: 5 beyond the box, then 10 long.
    const int beyondBox = 16;
    // With a box 100 wide and 40 high, the area grows by 50 + 16 = 66 on the left and right and by
    // 20 + 16 = 36 at the top and bottom.
    return chartArea.expandedBy(layout.boxWidth() / 2 + beyondBox, layout.boxHeight() / 2 + beyondBox);
}

void GTreeDrawing::drawChart(const IRectangle& cull)
{
    context.setFont(style.font);
    // No increment in the header: drawPersonBox returns the next index itself, whether or not it
    // drew the box.
    for (std::size_t box = 0; box < layout.boxes().size();)
        box = drawPersonBox(box, cull);
    // Pen and fill both take the lines colour because rings and child arrowheads are filled as
    // well as framed.
    const int lines = style.printing ? black : style.settings.colors[GTreeSettings::linesColor];
    context.setPenColor(lines);
    context.setFillColor(lines);
    // Records differ in length, so the loop advances by the word drawConnection returns.
    for (std::size_t word = 0; word < layout.connectionWords().size();)
        word = drawConnection(word, cull);
}

// Uses the same tests the drawing uses: drawsBox for boxes, the arrowhead tip for markers and the
// partners-and-children span for family records. Every record is decoded, selected or not, because
// only its next field shows where the following one starts.
GTreeDrawing::Selection GTreeDrawing::select(const GTreeLayout& layout, const IRectangle& cull)
{
    Selection selection;
    for (std::size_t box = 0; box < layout.boxes().size(); ++box)
        if (drawsBox(layout, box, cull))
            selection.boxes.push_back(box);
    for (std::size_t word = 0; word < layout.connectionWords().size();) {
        const GConnectionRecord record = layout.recordAt(word);
        if (record.isMarker ? cull.contains(markerTip(layout, record)) : spanMeets(layout, record, cull))
            selection.records.push_back(word);
        word = record.next;
    }
    return selection;
}

// The selection was made for a cull holding this one, so drawPersonBox and drawConnection test
// each entry again against this smaller cull. Their returned positions are not needed here.
void GTreeDrawing::drawChart(const IRectangle& cull, const Selection& selection)
{
    context.setFont(style.font);
    for (const std::size_t box : selection.boxes)
        drawPersonBox(box, cull);
    const int lines = style.printing ? black : style.settings.colors[GTreeSettings::linesColor];
    context.setPenColor(lines);
    context.setFillColor(lines);
    for (const std::size_t word : selection.records)
        drawConnection(word, cull);
}

bool GTreeDrawing::drawsBox(const GTreeLayout& layout, std::size_t index, const IRectangle& cull)
{
    const GTreeBox& box = layout.boxes()[index];
    // A box is drawn only when its centre lies in the cull, it shows a person, and the layout does
    // not report it as repeating an earlier box.
    return cull.contains({box.x, box.y}) && box.person && !layout.repeatsEarlierBox(index);
}

IPoint GTreeDrawing::markerTip(const GTreeLayout& layout, const GConnectionRecord& marker)
{
    const GTreeBox& box = layout.boxes()[marker.box];
    // Horizontal charts put the tip left of the box and vertical ones above it, y growing upward.
    // For example, a vertical box centred at (100, 50) and 40 high gets its tip at (100, 50 + 20 +
    // 4) = (100, 74).
    return layout.isHorizontal() ? IPoint{box.x - layout.boxWidth() / 2 - 4, box.y}
                                 : IPoint{box.x, box.y + layout.boxHeight() / 2 + 4};
}

bool GTreeDrawing::spanMeets(const GTreeLayout& layout, const GConnectionRecord& record, const IRectangle& cull)
{
    const auto boxes = layout.boxes();
    // The rectangle between the two partners' centres, widened below to take in the first and last
    // child's centres. A family with no children is tested by its partners alone.
    IRectangle span(IPoint{boxes[record.partner1].x, boxes[record.partner1].y},
                    IPoint{boxes[record.partner2].x, boxes[record.partner2].y});
    if (record.childCount() > 0) {
        const GTreeBox& first = boxes[record.child(0)];
        const GTreeBox& last = boxes[record.child(record.childCount() - 1)];
        span = span.unitedWith(IRectangle(IPoint{first.x, first.y}, IPoint{last.x, last.y}));
    }
    return span.intersects(cull);
}

std::size_t GTreeDrawing::drawPersonBox(std::size_t index, const IRectangle& cull)
{
    const GTreeBox& box = layout.boxes()[index];
    const IPoint centre{box.x, box.y};
    if (!drawsBox(layout, index, cull))
        return index + 1;

    const GPerson& person = *box.person;
    const auto& colors = style.settings.colors;
    const int w = layout.boxWidth();
    const int h = layout.boxHeight();
    const IPoint corner{centre.x - w / 2, centre.y - h / 2};
    const IRectangle boxArea(corner, ISize{w, h});
    // Root emphasis applies only on the screen; when printing, the root looks like everyone else.
    const bool isRoot = !style.printing && &person == style.root;

    // The current person stands in a shaded band 4 wide around its box.
    if (!style.printing && &person == style.current) {
        // The frame is w + 8 by h + 8, the dense fill w + 7 by h + 8. The box interior is then
        // refilled with the background colour, so the shading shows only in the band around it.
        const IPoint haloCorner = corner - IPoint{4, 4};
        context.setDrawOperation(DrawOperation::frame);
        context.setPenColor(colors[GTreeSettings::emphasisColor]);
        context.drawRectangle(IRectangle(haloCorner, ISize{w + 8, h + 8}));
        context.setDrawOperation(DrawOperation::fill);
        context.setFillColor(colors[GTreeSettings::emphasisColor]);
        context.setFillPattern(IGraphicContext::FillPattern::dense5);
        context.drawRectangle(IRectangle(haloCorner, ISize{w + 7, h + 8}));
        context.setFillColor(colors[GTreeSettings::backgroundColor]);
        context.setFillPattern(IGraphicContext::FillPattern::solid);
        context.drawRectangle(boxArea);
    }

    context.setDrawOperation(DrawOperation::frame);
    if (style.printing)
        context.setPenColor(black);
    else
        context.setPenColor(colors[isRoot ? GTreeSettings::emphasisColor : GTreeSettings::boxesColor]);
    // Rounding must be reset right after this frame, or the next person's halo and box would be
    // drawn rounded too.
    if (person.getSex() == GPerson::female)
        context.setRounding(femaleCornerRadius, femaleCornerRadius);
    context.drawRectangle(boxArea);
    context.setRounding(0, 0);

    // On the screen, texts are dropped when charHeight times the vertical world scale falls below
    // 4. For example, a 12-unit font at zoom 0.25 gives 3 and is skipped. Printing always draws
    // them.
    if (style.printing || style.metrics.charHeight * context.worldScaleY() >= smallestReadableText)
        drawBoxTexts(person, centre, isRoot);
    return index + 1;
}

// Up to three lines, each clipped to the box and starting 4 inside its left edge: the surname, the
// call name, and the birth and death dates in columns of their own.
void GTreeDrawing::drawBoxTexts(const GPerson& person, IPoint centre, bool isRoot)
{
    const auto& colors = style.settings.colors;
    if (style.printing)
        context.setPenColor(black);
    else
        context.setPenColor(colors[isRoot ? GTreeSettings::emphasisColor : GTreeSettings::textsColor]);

    const int w = layout.boxWidth();
    const int h = layout.boxHeight();
    const int lineHeight = style.metrics.charHeight;
    const int descender = style.metrics.descender;
    const IRectangle clip(IPoint{centre.x - w / 2, centre.y - h / 2}, ISize{w, h});
    const int left = centre.x - w / 2 + 4;
    const std::uint8_t detail = style.settings.detail;

    // With y upward, the surname sits on the top line, the call name on the middle line and the
    // dates on the bottom line. Each baseline is raised by the descender so descenders stay inside
    // their line. With lineHeight 12, descender 3 and centre.y 100, the baselines are 109, 97 and
    // 85 in a box running from 80 to 120.
    context.drawString(qStringFromUtf8(person.getName()), {left, centre.y + lineHeight / 2 + descender}, clip);
    // The call name line is gated on the first name being non-empty, not the call name.
    if ((detail & GTreeSettings::detailGivenNames) && !person.getFirstName().empty())
        context.drawString(QString::fromStdString(person.getCallName()),
                           {left, centre.y - lineHeight / 2 + descender}, clip);
    if (!(detail & GTreeSettings::detailDates))
        return;
    const GDate birth = person.getBirthDate();
    const GDate death = person.getDeathDate();
    if (!birth.isSet() && !death.isSet())
        return;
    const int baseline = centre.y - (3 * lineHeight) / 2 + descender;
    // GDate::draw is given no clip rectangle, so the box clip is set on the underlying QPainter
    // instead. It is intersected with any clip already in force, such as a page's, and restored
    // afterwards.
    QPainter& painter = context.painter();
    painter.save();
    // Chart y grows upward while device y grows downward, so the two mapped corners are reordered
    // with min and max to form a valid QRect.
    const QPoint a = context.devicePoint(clip.bottomLeft());
    const QPoint b = context.devicePoint(clip.topRight());
    painter.setClipRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                              QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
                        painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (birth.isSet())
        GDate::draw(birth, context, {left, baseline}, style.font, false);
    if (death.isSet())
        GDate::draw(death, context, {left + style.metrics.dateWidth + 8, baseline}, style.font, false);
    painter.restore();
}

std::size_t GTreeDrawing::drawConnection(std::size_t word, const IRectangle& cull)
{
    const GConnectionRecord record = layout.recordAt(word);
    const auto boxes = layout.boxes();
    const int w = layout.boxWidth();
    const int h = layout.boxHeight();
    const bool horizontal = layout.isHorizontal();

    // A marker only needs its tip inside the cull; its two words are skipped either way.
    if (record.isMarker) {
        // A dotted arrowhead pointing at the box from the side of the ancestors.
        const IPoint tip = markerTip(layout, record);
        if (cull.contains(tip))
            drawDotted(context, [&] {
                context.setDrawOperation(DrawOperation::frame);
                drawArrowhead(context, horizontal ? largeRight : largeDown, tip);
            });
        return record.next;
    }

    const IPoint p1{boxes[record.partner1].x, boxes[record.partner1].y};
    const IPoint p2{boxes[record.partner2].x, boxes[record.partner2].y};
    // Family records whose span misses the cull draw nothing, including their rings.
    if (!spanMeets(layout, record, cull))
        return record.next;

    context.setDrawOperation(DrawOperation::frame);
    const int couple = layout.coupleSpacing();

    // Two rings in the gap between partners who stand side by side.
    const bool neighbours = horizontal ? p2.y - p1.y == couple : p2.x - p1.x == couple;
    if (neighbours) {
        // Both rings are centred halfway across the gap, 5 apart across it so that they overlap:
        // the first filled, the second only framed. With coupleSpacing 120 in a vertical chart,
        // both rings are 60 right of partner1's centre.
        const IPoint first = horizontal ? IPoint{-5, couple / 2 - 5} : IPoint{couple / 2 - 5, -5};
        const IPoint second = horizontal ? IPoint{0, couple / 2 - 5} : IPoint{couple / 2 - 5, 0};
        context.setDrawOperation(DrawOperation::fillAndFrame);
        context.drawEllipse(IRectangle(p1 + first, ISize{10, 10}));
        context.setDrawOperation(DrawOperation::frame);
        context.drawEllipse(IRectangle(p1 + second, ISize{10, 10}));
    }

    // The lines start 5 outside the partners' boxes, in the gap on the low side of the second one.
    const IPoint start = horizontal ? IPoint{p2.x + w / 2 + 5, p2.y - couple / 2}
                                    : IPoint{p2.x - couple / 2, p2.y - h / 2 - 5};
    if (record.childCount() == 0) {
        // A childless family with hidden children gets a large dotted arrowhead at the start point
        // and nothing else.
        if (record.hiddenChildren)
            drawDotted(context, [&] { drawArrowhead(context, horizontal ? largeLeft : largeUp, start); });
        return record.next;
    }
    drawChildLines(start, record);
    return record.next;
}

void GTreeDrawing::drawChildLines(IPoint start, const GConnectionRecord& record)
{
    const auto boxes = layout.boxes();
    const int w = layout.boxWidth();
    const int h = layout.boxHeight();
    const int generation = layout.generationSpacing();
    const bool horizontal = layout.isHorizontal();
    const std::size_t n = record.childCount();
    const auto childCentre = [&](std::size_t i) {
        const GTreeBox& box = boxes[record.child(i)];
        return IPoint{box.x, box.y};
    };
    // Where a child's line ends: 4 outside its box on the parents' side.
    const auto attachPoint = [&](std::size_t i) {
        return childCentre(i) + (horizontal ? IPoint{-w / 2 - 4, 0} : IPoint{0, h / 2 + 4});
    };

    if (style.settings.lineStyle == GTreeSettings::busLines) {
        // The couples of one person get their bars at different heights.
        const auto distance = std::int64_t(record.partner2) - std::int64_t(record.partner1);
        // k takes the values 0, 4, 8 and 12 by partner distance modulo 4, so couples whose
        // partners lie 1, 2 and 3 boxes apart get their bars 4 apart. Casting to unsigned before
        // the mask keeps it defined when the distance is 0.
        const int k = int((std::uint64_t(distance - 1) & 3) * 4);
        // In a vertical chart with generation spacing 100 and boxes 40 high, the bar lies (100 -
        // 40 - 10) / 2 = 25 below the start, then k above that.
        const IPoint bar = horizontal ? start + IPoint{(generation - w - 10) / 2 - k, 0}
                                      : start + IPoint{0, (-(generation - h - 10)) / 2 + k};
        context.drawLine(start, bar);
        const IPoint first = childCentre(0);
        const IPoint last = childCentre(n - 1);
        // The bar runs from the lesser of the first child's position and the bar point to the
        // greater of the last child's position and the bar point. This way it always meets the
        // line coming down from the parents.
        const IPoint barLow = horizontal ? IPoint{bar.x, std::min(first.y, bar.y)} : IPoint{std::min(first.x, bar.x), bar.y};
        const IPoint barHigh = horizontal ? IPoint{bar.x, std::max(last.y, bar.y)} : IPoint{std::max(last.x, bar.x), bar.y};
        context.drawLine(barLow, barHigh);
        if (record.hiddenSiblings) {
            const IPoint longer = horizontal ? IPoint{0, 10} : IPoint{10, 0};
            // Hidden siblings lengthen the bar by 10 at each end, dotted, drawn over the solid
            // bar.
            drawDotted(context, [&] { context.drawLine(barLow - longer, barHigh + longer); });
        }
        // fillAndFrame makes the small child arrowheads solid; the plain lines are unaffected.
        context.setDrawOperation(DrawOperation::fillAndFrame);
        for (std::size_t i = 0; i < n; ++i) {
            const IPoint attach = attachPoint(i);
            context.drawLine(horizontal ? IPoint{bar.x, attach.y} : IPoint{attach.x, bar.y}, attach);
            drawArrowhead(context, horizontal ? smallRight : smallDown, attach);
        }
        return;
    }

    // Fanned lines: one straight line per child, leaving the start point 8 apart.
    if (record.hiddenSiblings) {
        drawDotted(context, [&] {
            if (horizontal) {
                const int reach = (generation - w) / 2;
                context.drawLine(start + IPoint{0, -4}, start + IPoint{reach, -8});
                context.drawLine(start + IPoint{0, 4}, start + IPoint{reach, 8});
            } else {
                const int reach = -((generation - h) / 2);
                context.drawLine(start + IPoint{-4, 0}, start + IPoint{-8, reach});
                context.drawLine(start + IPoint{4, 0}, start + IPoint{8, reach});
            }
        });
    }
    context.setDrawOperation(DrawOperation::fillAndFrame);
    const int halfExtent = horizontal ? h / 2 : w / 2;
    const int count = int(n);
    for (int i = 1; i <= count; ++i) {
        // Start points are spread 8 apart and centred on the start. For 3 children the offsets are
        // -8, 0 and 8; for 2 children they are -4 and 4. They are clamped to half the box's
        // extent, so a large family bunches at its ends instead of spreading past the box.
        const int fan = count == 1 ? 0 : std::clamp(8 * i - 4 * count - 4, -halfExtent, halfExtent);
        const IPoint from = start + (horizontal ? IPoint{0, fan} : IPoint{fan, 0});
        const IPoint attach = attachPoint(std::size_t(i - 1));
        context.drawLine(from, attach);
        // The arrowhead turned to the line's direction.
        constexpr double degreesPerRadian = 180.0 / std::numbers::pi;
        if (horizontal) {
            const double dy = attach.y - from.y;
            const double dx = from.x - attach.x;
            // The arrowhead is turned by the angle of the line, from atan of its two offsets. When
            // the denominator is zero, the arrowhead is left unturned instead of dividing by zero.
            drawArrowhead(context, smallRight, attach, dx == 0 ? 0.0 : -std::atan(dy / dx) * degreesPerRadian);
        } else {
            const double dx = attach.x - from.x;
            const double dy = from.y - attach.y;
            drawArrowhead(context, smallDown, attach, dy == 0 ? 0.0 : std::atan(dx / dy) * degreesPerRadian);
        }
    }
}
