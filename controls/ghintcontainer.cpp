/*
 * Paints the hint centred in the list's viewport on top of the normal list painting, but only
 * while the list holds no items and a hint is set. A resize repaints the whole viewport, so the
 * hint moves back to the middle.
 */
#include "controls/ghintcontainer.h"

#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iwindowid.h"

#include <QPainter>
#include <QResizeEvent>

GHintContainer::GHintContainer(unsigned long windowId, QWidget* parent) : QListWidget(parent)
{
    setWindowId(this, windowId);
}

void GHintContainer::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (count() != 0 || hint.isEmpty())
        return;
    QPainter painter(viewport());
    IGraphicContext context(painter, viewport()->height());
    const IFont font(this->font());
    context.setFont(font);
    // The hint takes the disabled text colour while the list is locked, so it greys together with
    // the list.
    context.setPenColor(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const int width = viewport()->width();
    const int height = viewport()->height();
    context.drawString(hint, {width / 2 - font.textWidth(hint) / 2,
                              height / 2 - (font.maxCharHeight() - font.maxDescender()) / 2});
}

void GHintContainer::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    viewport()->update();            // the hint stays in the middle
}
