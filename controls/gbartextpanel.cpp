/*
 * Shows a status text in a sunken, framed field. linesOf breaks the text at its gaps into at most
 * maximumLines lines and elides what still does not fit; shownLines, isCut and paintEvent all
 * re-run it at the current width and font rather than caching lines. The tool tip shows the whole
 * text when something is cut and the hint otherwise, so it is recomputed after every change of
 * text, line count, hint or size.
 */
#include "controls/gbartextpanel.h"

#include "platform/gui/ifont.h"
#include "platform/gui/iwindowid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

GBarTextPanel::GBarTextPanel(unsigned long windowId, QWidget* parent) : QWidget(parent)
{
    setWindowId(this, windowId);
}

void GBarTextPanel::setText(const QString& text)
{
    shown = text;
    updateToolTip();
    // Repaints at once, inside the 1-pixel frame only, so the frame is not redrawn.
    if (isVisible())
        repaint(1, 1, width() - 2, height() - 2);
}

void GBarTextPanel::setForegroundColor(const QColor& color)
{
    foreground = color;
    update();
}

void GBarTextPanel::setMaximumLines(int count)
{
    // Zero or negative counts become 1.
    maximumLines = std::max(1, count);
    updateGeometry();
    updateToolTip();
}

void GBarTextPanel::setHint(const QString& text)
{
    hint = text;
    updateToolTip();
}

QStringList GBarTextPanel::linesOf(const QString& text, int width, const QFontMetrics& metrics, int maxLines,
                                   bool* cut)
{
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    // Single blanks stay inside a part: "Ready  3 persons" gives the parts "Ready" and "3
    // persons".
    const QStringList parts = text.trimmed().split(gap, Qt::SkipEmptyParts);
    const QString separator = QStringLiteral("  ");
    QStringList lines;
    bool leftOut = false;
    QString line;
    const auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
    for (const QString& part : parts) {
        const QString longer = line.isEmpty() ? part : line + separator + part;
        if (fits(longer)) {
            line = longer;
            continue;
        }
        // A part that alone is wider than the field still gets a line of its own; it is elided
        // further down.
        if (!line.isEmpty())
            lines << line;
        line = part;
    }
    // An empty text still yields one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    if (lines.size() > maxLines) {
        // The lines past the last one join it, to be cut at its end.
        QStringList kept = lines.mid(0, maxLines - 1);
        // With maxLines 2 and lines A, B, C, the result is A and "B  C", which is then elided at
        // its end if too wide.
        kept << lines.mid(maxLines - 1).join(separator);
        lines = kept;
    }
    for (QString& shownLine : lines)
        if (!fits(shownLine)) {
            // The width is negative when the panel is under 6 pixels wide, hence the clamp.
            shownLine = metrics.elidedText(shownLine, Qt::ElideRight, std::max(0, width));
            leftOut = true;
        }
    if (cut)
        *cut = leftOut;
    return lines;
}

QStringList GBarTextPanel::shownLines(bool* cut) const
{
    return linesOf(shown, textWidth(), QFontMetrics(IFont(font()).drawingFont()), maximumLines, cut);
}

bool GBarTextPanel::isCut() const
{
    bool cut = false;
    shownLines(&cut);
    return cut;
}

void GBarTextPanel::updateToolTip()
{
    // Lays the text out again on each call.
    setToolTip(isCut() ? shown : hint);
}

QSize GBarTextPanel::minimumSizeHint() const
{
    const IFont font(this->font());
    const int widest = QFontMetrics(font.drawingFont()).maxWidth();
    // The +6 matches textWidth's margins and the +2 the two frame lines.
    const int textWidth = widthInChars >= 1 ? widthInChars * widest : font.textWidth(shown);
    return {textWidth + 6, maximumLines * font.maxCharHeight() + 2};
}

void GBarTextPanel::resizeEvent(QResizeEvent*)
{
    // A new width can change whether the text is cut.
    updateToolTip();
}

void GBarTextPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(204, 204, 204));
    const IFont font(this->font());
    const QFont drawing = font.drawingFont();
    const QStringList lines = shownLines();
    // The lines as one block, centred between the top and bottom edges.
    const int lineHeight = font.maxCharHeight();
    int baseline = (height() - int(lines.size()) * lineHeight) / 2 + font.maxAscender();
    painter.setFont(drawing);
    painter.setPen(foreground);
    // Keeps the text off the frame drawn below.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    for (const QString& line : lines) {
        painter.drawText(3, baseline, line);
        baseline += lineHeight;
    }
    painter.setClipping(false);
    const int right = width() - 1;
    const int bottom = height() - 1;
    // Dark top and left edges with white right and bottom edges give the sunken look.
    painter.setPen(QColor(131, 131, 131));
    painter.drawLine(0, 0, 0, bottom);
    painter.drawLine(0, 0, right, 0);
    painter.setPen(Qt::white);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
}
