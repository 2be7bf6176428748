/*
 * Forwards the canvas widget's paint, mouse and context-menu events unchanged to the tree view,
 * which does the drawing and the hit handling.
 */
#include "tree/gtreecanvas.h"

#include "tree/gmantree.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

GTreeCanvas::GTreeCanvas(GManTree& view, QWidget* parent) : QWidget(parent), view(view)
{
    // Move events arrive without a pressed button too.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GTreeCanvas::paintEvent(QPaintEvent* event)
{
    view.paintCanvas(event->rect());
}

void GTreeCanvas::mousePressEvent(QMouseEvent* event)
{
    view.mouseClicked(*event, false);
}

void GTreeCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    view.mouseClicked(*event, true);
}

void GTreeCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    view.mouseReleased(*event);
}

void GTreeCanvas::mouseMoveEvent(QMouseEvent* event)
{
    view.mouseMoved(*event);
}

void GTreeCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // Ignoring the event lets Qt pass it on to the parent widget.
    if (!view.showPopupMenu(event->globalPos()))
        event->ignore();
}
