/*
 * Draws a flat tool-bar button and turns mouse and Space presses into a posted command. A press
 * sets tracking or spaceHeld together with pressedLook; the matching release calls click only when
 * it ends over the button, or with Space still held here, and click flips `down` in toggle mode
 * before posting. paintEvent reads those flags for the face, the sunken shift, the stipple, the
 * 3-D edges and the focus frame.
 */
#include "controls/gtoolbutton.h"

#include "platform/gui/icommandevent.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iwindowid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor paleGrey(204, 204, 204);
const QColor downGrey(220, 220, 220);
const QColor darkGrey(131, 131, 131);

IGBitmap buttonBitmap(unsigned long id)
{
    IGBitmap loaded(id);
    loaded.setTransparentColor(IGBitmap::magenta);
    return loaded;
}

} // namespace

GToolButton::GToolButton(unsigned long windowId, QWidget* parent, QWidget* owner, bool framed)
    : QWidget(parent), framed(framed)
{
    setWindowId(this, windowId);
    if (owner && owner != parent)
        setCommandOwner(this, owner);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void GToolButton::setBitmap(unsigned long id)
{
    // The old bitmap goes first, so when buttonBitmap throws the button is left with no bitmap
    // rather than the old one.
    bitmap.reset();
    bitmap = buttonBitmap(id);
    updateGeometry();
    // With a bitmap now set, setText does not repeat updateGeometry.
    setText(QString::number(id));
}

void GToolButton::setDownBitmap(unsigned long id)
{
    downBitmap.reset();
    downBitmap = buttonBitmap(id);
    update();
}

void GToolButton::setText(const QString& text)
{
    label = text;
    textChanged = true;
    // Only a text-only button sizes itself by its label; with a bitmap a new text needs just a
    // repaint.
    if (!bitmap)
        updateGeometry();
    update();
}

bool GToolButton::exchangeTextChanged(bool changed)
{
    const bool was = textChanged;
    textChanged = changed;
    return was;
}

void GToolButton::setFramed(bool frame)
{
    framed = frame;
    update();
}

void GToolButton::setToggle(bool on)
{
    toggle = on;
    if (!on)
        down = false;
}

void GToolButton::setDown(bool on)
{
    toggle = true;
    down = on;
    update();
}

void GToolButton::disable()
{
    if (disabled)
        return;
    disabled = true;
    // Clearing the press means a mouse release after enable() clicks nothing for a press begun
    // before.
    tracking = false;
    pressedLook = false;
    setEnabled(false);
    repaint();
}

void GToolButton::enable()
{
    if (!disabled)
        return;
    disabled = false;
    setEnabled(true);
    repaint();
}

void GToolButton::click()
{
    // Each click posts: a toggle button that is up goes down and posts, and the next click lets it
    // up and posts again.
    if (toggle)
        down = !down;
    postCommand(this, windowId(this), CommandSource::pushButton, false);
    update();
}

QSize GToolButton::minimumSizeHint() const
{
    // Two pixels around the bitmap: a 16 by 15 bitmap asks for 20 by 19.
    if (bitmap)
        return {bitmap->size().width + 4, bitmap->size().height + 4};
    const IFont font(this->font());
    return {font.textWidth(label) + 6, font.maxCharHeight() + 2};
}

void GToolButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (disabled || event->button() != Qt::LeftButton)
        return;
    tracking = true;
    pressedLook = true;
    repaint();
}

void GToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (disabled || event->button() != Qt::LeftButton || !tracking)
        return;
    tracking = false;
    pressedLook = false;
    // A release outside the button ends the press without a click, so dragging off cancels it.
    if (rect().contains(event->position().toPoint()))
        click();
    repaint();
}

void GToolButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!tracking)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != pressedLook) {
        pressedLook = inside;
        hovered = inside;
        update();
    }
}

void GToolButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovered = true;
    update();
}

void GToolButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered = tracking;              // a button held down keeps the pointer until release
    update();
}

void GToolButton::keyPressEvent(QKeyEvent* event)
{
    // Only plain Space works the button; other keys and Space with modifiers go to QWidget.
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (disabled || event->isAutoRepeat())
        return;
    spaceHeld = true;
    pressedLook = true;
    repaint();
}

void GToolButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // An auto-repeat release, or one with no press seen here (Space pressed elsewhere, or cleared
    // on focus loss), clicks nothing.
    if (event->isAutoRepeat() || !spaceHeld)
        return;
    spaceHeld = false;
    pressedLook = false;
    if (!disabled)
        click();
    repaint();
}

void GToolButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void GToolButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (spaceHeld) {               // Space let go elsewhere clicks nothing
        spaceHeld = false;
        pressedLook = false;
    }
    update();
}

void GToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    IGraphicContext context(painter, height());
    const bool captured = hovered || tracking;
    const bool sunken = pressedLook || down;
    const bool frameShown = (captured && !disabled) || down || framed;
    const int right = width() - 1;
    const int top = height() - 1;
    // Only a down button away from the pointer gets the lighter face; a captured button shows
    // paleGrey.
    const QColor face = down && !captured ? downGrey : paleGrey;

    context.setDrawOperation(IGraphicContext::DrawOperation::fill);
    context.setFillColor(face);
    context.drawRectangle(IRectangle(0, 0, right, top));

    const IPoint shift = sunken ? IPoint{1, -1} : IPoint{0, 0};
    if (bitmap) {
        const IGBitmap& shown = down && downBitmap ? *downBitmap : *bitmap;
        context.drawBitmap(shown.pixmap(), IPoint{width() / 2 - shown.size().width / 2,
                                                  height() / 2 - shown.size().height / 2} + shift);
        if (disabled) {
            // The dense pattern over the bitmap greys it out; solid is restored for later drawing.
            context.setFillPattern(IGraphicContext::FillPattern::dense7);
            context.drawRectangle(IRectangle(0, 0, right, top));
            context.setFillPattern(IGraphicContext::FillPattern::solid);
        }
    } else {
        const IFont font(this->font());
        context.setFont(font);
        context.setPenColor(disabled ? darkGrey : QColor(Qt::black));
        // Centred on the midline: with right 40 and a text 20 wide, the text starts at x 10.
        context.drawString(label,
                           IPoint{right / 2 - font.textWidth(label) / 2,
                                  top / 2 - font.maxAscender() / 2 + font.maxDescender()} + shift,
                           IRectangle(0, 0, right, top));
    }

    // Bottom and right edges in colour A, top and left in colour B.
    QColor a = paleGrey, b = paleGrey;
    // A sunken button swaps white and dark grey so the edges look pressed; unframed edges stay
    // paleGrey, which always matches the face, since a down button always shows its frame.
    if (frameShown) {
        a = sunken ? QColor(Qt::white) : darkGrey;
        b = sunken ? darkGrey : QColor(Qt::white);
    }
    context.setPenColor(a);
    context.drawLine({0, 0}, {right, 0});
    context.drawLine({right, 0}, {right, top});
    context.setPenColor(b);
    context.drawLine({right, top}, {0, top});
    context.drawLine({0, top}, {0, 0});

    // The focus frame sits 2 pixels inside, drawn only when the button is large enough to hold it.
    if (hasFocus() && right > 4 && top > 4) {
        context.setPenColor(QColor(Qt::black));
        context.setPenType(IGraphicContext::PenType::dotted);
        context.setDrawOperation(IGraphicContext::DrawOperation::frame);
        context.drawRectangle(IRectangle(2, 2, right - 2, top - 2));
    }
}
