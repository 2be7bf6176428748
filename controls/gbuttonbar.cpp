/*
 * Lays out child windows in one row at their minimum sizes, 1 pixel apart plus a wider gap before
 * each group start, each centred vertically in the recorded height. addWindow accumulates the
 * recorded width and height once per child; layoutChildren gives one stretch child any width
 * beyond the recorded width. paintEvent draws the raised frame and walks the children with the
 * same spacing to put an etched separator in each group gap.
 */
#include "controls/gbuttonbar.h"

#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iwindowid.h"

#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace {

constexpr const char* groupProperty = "orvanGroupStart";
constexpr int groupGap = 8;
const QColor paleGrey(204, 204, 204);
const QColor frameGrey(184, 184, 184);
const QColor highlight(224, 224, 224);
const QColor darkGrey(131, 131, 131);

} // namespace

QSize minimumSizeOf(const QWidget* window)
{
    const QSize own = window->minimumSize();
    // A minimum size with a zero or negative side counts as unset; an invalid size hint of -1 x -1
    // becomes 0 x 0.
    return own.isEmpty() ? window->minimumSizeHint().expandedTo(QSize(0, 0)) : own;
}

GButtonBar::GButtonBar(unsigned long windowId, QWidget* parent) : QWidget(parent)
{
    setWindowId(this, windowId);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, paleGrey);
    setPalette(colours);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

bool GButtonBar::addWindow(QWidget* window, bool deferLayout)
{
    if (count >= maximumChildren || !window)
        return false;
    if (window->parentWidget() != this)
        window->setParent(this);
    children[std::size_t(count++)] = window;
    const QSize minimum = minimumSizeOf(window);
    // Sizes are recorded when a window is added; later changes to its minimum size do not change
    // recordedWidth or recordedHeight.
    recordedHeight = std::max(recordedHeight, minimum.height() + 2);
    recordedWidth += (isGroupStart(window) ? groupGap : 1) + minimum.width();
    updateGeometry();
    // With deferLayout, children stay where they are until the next layoutChildren, which
    // setStretchIndex and every resize run.
    if (!deferLayout)
        layoutChildren();
    return true;
}

void GButtonBar::setStretchIndex(int position)
{
    stretchIndex = position;
    layoutChildren();
}

void GButtonBar::setGroupStart(QWidget* window, bool start) { window->setProperty(groupProperty, start); }

bool GButtonBar::isGroupStart(const QWidget* window) { return window->property(groupProperty).toBool(); }

void GButtonBar::layoutChildren()
{
    int x = 1;
    for (int position = 1; position <= count; ++position) {
        QWidget* child = children[std::size_t(position - 1)];
        QSize size = minimumSizeOf(child);
        // Positions count from 1. A bar 500 wide with recordedWidth 420 gives the stretch child 80
        // more pixels; a narrower bar shrinks nothing.
        if (position == stretchIndex && recordedWidth < width())
            size.setWidth(size.width() + width() - recordedWidth);
        if (isGroupStart(child))
            x += groupGap;
        // With recordedHeight 30 and a child 22 high, yUp is 4, so the child's top lands at height
        // - 26.
        const int yUp = recordedHeight / 2 - size.height() / 2;
        // The bar's y runs upward from its bottom edge; Qt's downward from its top.
        child->setGeometry(x, height() - yUp - size.height(), size.width(), size.height());
        x += size.width() + 1;
    }
}

void GButtonBar::resizeEvent(QResizeEvent*) { layoutChildren(); }

void GButtonBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    IGraphicContext context(painter, height());
    const int right = width() - 1;
    const int top = height() - 1;
    context.setFillColor(paleGrey);
    context.setPenColor(frameGrey);
    // The context's y runs upward, so top is the upper edge; the light left and top lines make the
    // frame look raised.
    context.drawRectangle(IRectangle(0, 0, right, top));
    context.setPenColor(highlight);
    context.drawLine({0, 0}, {0, top});
    context.drawLine({right, top}, {0, top});

    int x = 1;
    for (int position = 1; position <= count; ++position) {
        const QWidget* child = children[std::size_t(position - 1)];
        if (isGroupStart(child)) {
            // The steps 4, 1 and 3 add up to groupGap, so the separator sits in the gap
            // layoutChildren leaves; both must change together.
            x += 4;
            context.setPenColor(darkGrey);
            context.drawLine({x, 1}, {x, recordedHeight - 2});
            x += 1;
            context.setPenColor(Qt::white);
            context.drawLine({x, 1}, {x, recordedHeight - 2});
            x += 3;
        }
        // Uses the child's actual width, stretch included, to stay in step with the layout.
        x += child->width() + 1;
    }
}
