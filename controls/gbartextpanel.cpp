#include "controls/gbartextpanel.h"

#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iwindowid.h"

#include <QFontMetrics>
#include <QPainter>

GBarTextPanel::GBarTextPanel(unsigned long windowId, QWidget* parent) : QWidget(parent)
{
    setWindowId(this, windowId);
}

void GBarTextPanel::setText(const QString& text)
{
    shown = text;
    if (isVisible())
        repaint(1, 1, width() - 2, height() - 2);
}

void GBarTextPanel::setForegroundColor(const QColor& color)
{
    foreground = color;
    update();
}

QSize GBarTextPanel::minimumSizeHint() const
{
    const IFont font(this->font());
    const int widest = QFontMetrics(font.drawingFont()).maxWidth();
    const int textWidth = widthInChars >= 1 ? widthInChars * widest : font.textWidth(shown);
    return {textWidth + 6, font.maxCharHeight() + 2};
}

void GBarTextPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(204, 204, 204));
    IGraphicContext context(painter, height());
    const IFont font(this->font());
    const int right = width() - 1;
    const int top = height() - 1;
    context.setFont(font);
    context.setPenColor(foreground);
    context.drawString(shown, {3, top / 2 - font.maxAscender() / 2 + font.maxDescender()},
                       IRectangle(0, 0, right, top));
    context.setPenColor(QColor(131, 131, 131));
    context.drawLine({0, 0}, {0, top});
    context.drawLine({0, top}, {right, top});
    context.setPenColor(Qt::white);
    context.drawLine({right, top}, {right, 0});
    context.drawLine({right, 0}, {0, 0});
}
