#include "controls/gcolorpalette.h"

#include "platform/gui/icommandevent.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/istandardcolors.h"
#include "platform/gui/iwindowid.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int gapSide = 5;

} // namespace

GColorPalette::GColorPalette(unsigned long windowId, QWidget* parent) : IMultiCellCanvas(parent)
{
    setWindowId(this, windowId);
    // The gaps between the squares are empty cells: the shared default size, set here for this
    // palette and every grid built after it.
    IMultiCellCanvas::setDefaultCell({gapSide, gapSide});
    for (int index = 0; index < IStandardColors::count; ++index) {
        auto* cell = new QWidget(this);
        setWindowId(cell, unsigned(index + 1));
        cell->setFixedSize(cellSide, cellSide);
        cell->setAutoFillBackground(true);
        QPalette colours = cell->palette();
        colours.setColor(QPalette::Window, *IStandardColors::color(index));
        cell->setPalette(colours);
        cell->installEventFilter(this);
        cells[index] = cell;
        addToCell(cell, (index % 4) * 2 + 2, (index / 4) * 2 + 2);
    }
    setColumnWidth(9, gapSide);
    setRowHeight(9, gapSide);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GColorPalette::setSelectedColor(int index)
{
    if (!IStandardColors::isValidIndex(index) || index == selected)
        return;
    update(cellRect(selected).adjusted(-4, -4, 4, 4));
    selected = index;
    update(cellRect(selected).adjusted(-4, -4, 4, 4));
}

QRect GColorPalette::cellRect(int index) const
{
    return IStandardColors::isValidIndex(index) ? cells[index]->geometry() : QRect();
}

bool GColorPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto id = int(windowId(watched));
        if (id >= 1 && id <= IStandardColors::count) {
            update(cellRect(selected).adjusted(-4, -4, 4, 4));
            selected = id - 1;
            update(cellRect(selected).adjusted(-4, -4, 4, 4));
            postCommand(this, windowId(this), CommandSource::pushButton, false);
        }
    }
    return false;                    // the click is not reported as handled
}

void GColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!IStandardColors::isValidIndex(selected))
        return;
    // The frame runs 3 pixels outside the square's lower-left corner and 2 outside its upper
    // right one (the square's rectangle reaching one past its last pixel), in the gaps between.
    IGraphicContext context(painter, height());
    const QRect cell = cellRect(selected);
    const IPoint lowerLeft{cell.left(), height() - 1 - cell.bottom()};
    const IPoint upperRight{cell.left() + cell.width(), height() - 1 - cell.bottom() + cell.height()};
    context.setDrawOperation(IGraphicContext::DrawOperation::frame);
    context.setPenType(IGraphicContext::PenType::dotted);
    context.setMixMode(IGraphicContext::MixMode::invert);
    context.drawRectangle(IRectangle(lowerLeft - IPoint{3, 3}, upperRight + IPoint{2, 2}));
}
