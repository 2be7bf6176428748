/*
 * Implements the date entry control on top of a GDateEditModel: Qt key, click, context-menu and
 * focus events are turned into model calls, and painting draws the model's values through
 * IGraphicContext inside dateBox, at the field's bottom-left. A timer flips caretOn to flash an
 * underline under the current part; restartCaret shows it at once after each edit and keeps the
 * timer running only while the field has the focus. In read-only mode input is swallowed and a
 * grey dither is painted over the date. Qualifier changes from the pop-up menu come back as
 * command ids.
 */
#include "controls/gdatefield.h"

#include "controls/gfieldcolouring.h"
#include "platform/dosservices.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/iexception.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igraphiccontext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Keys that have no model key give none; event() and keyPressEvent use this to decide whether the
// field claims a key.
std::optional<GDateEditModel::Key> editKey(int key)
{
    using Key = GDateEditModel::Key;
    switch (key) {
    case Qt::Key_Escape: return Key::escape;
    case Qt::Key_Backspace: return Key::backspace;
    case Qt::Key_Delete: return Key::deleteKey;
    case Qt::Key_Left: return Key::left;
    case Qt::Key_Right: return Key::right;
    case Qt::Key_Up: return Key::up;
    case Qt::Key_Down: return Key::down;
    default: return std::nullopt;
    }
}

// Modifiers are not looked at here, so Ctrl and a digit also match; keyPressEvent reads Ctrl
// afterwards.
std::optional<int> digitKey(const QKeyEvent& event)
{
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return event.key() - Qt::Key_0;
    return std::nullopt;
}

} // namespace

GDateField::GDateField(QWidget* parent) : QWidget(parent)
{
    // The field takes the focus by Tab; a click gives it the focus itself, so that the clicked part
    // stays current (focusByClick).
    setFocusPolicy(Qt::TabFocus);
    // With input methods off, typed characters reach keyPressEvent as plain key presses.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    handleEventsFor(this);
    // Each timeout toggles the caret, so half the flash time gives one on and off cycle per flash
    // time (1000 ms: a toggle every 500 ms). With no flashing the interval stays 0 and
    // restartCaret never starts the timer, leaving the caret steadily on.
    if (const int flash = QApplication::cursorFlashTime(); flash > 0)
        caretTimer.setInterval(flash / 2);
    connect(&caretTimer, &QTimer::timeout, this, [this] {
        caretOn = !caretOn;
        update(dateBox());
    });
    // Runs the model through setDate so the current part and digit count start defined.
    model.setDate(GDate());
}

void GDateField::setDate(const GDate& date)
{
    model.setDate(date);
    update();
}

void GDateField::setReadOnly()
{
    readOnly = true;
    setEnabled(false);
    update();
}

void GDateField::setWritable()
{
    readOnly = false;
    setEnabled(true);
    update();
}

bool GDateField::command(unsigned long commandId)
{
    // Only ids 1481 to 1485 are qualifier items; 1483, for example, sets qualifier 2.
    if (commandId < firstQualifierCommand || commandId > firstQualifierCommand + GDate::maximumQualifier)
        return false;
    if (!readOnly) {
        model.chooseQualifier(int(commandId - firstQualifierCommand));
        update();
    }
    // A qualifier item counts as handled even when read-only, where it changes nothing.
    return true;
}

bool GDateField::command(const ICommandEvent& event)
{
    return command(event.commandId());
}

QSize GDateField::minimumSizeHint() const
{
    const ISize text = GDate::textSize(IFont(font()));
    // Example: a drawn date 88 by 14 pixels gives a box of 92 by 19.
    return {text.width + 4, text.height + 5};
}

QRect GDateField::dateBox() const
{
    // The box is the hint cut down to the widget's size and set on its bottom edge: a 100 by 30
    // widget with a 92 by 19 hint gives QRect(0, 11, 92, 19).
    const QSize box = minimumSizeHint().boundedTo(size());
    return QRect(0, height() - box.height(), box.width(), box.height());
}

IRectangle GDateField::caretRectangle() const
{
    const auto [start, end] = GDate::fieldRect(model.currentPart(), IFont(font()));
    // The caret spans the current part's cells from their first pixel to one before their end, at
    // y 1 of the box.
    return IRectangle(start, 1, end - 1, 1);
}

void GDateField::paintDate(IGraphicContext& context, bool focused) const
{
    const IFont dateFont(font());
    const QRect box = dateBox();
    const IRectangle whole(0, 0, box.width() - 1, box.height() - 1);
    context.setFont(dateFont);
    context.setFillPattern(IGraphicContext::FillPattern::solid);
    context.setDrawOperation(IGraphicContext::DrawOperation::fillAndFrame);
    // White background with the focus, grey without it; the fill takes the same colour as the
    // frame.
    context.setPenColor(focused ? QColor(Qt::white) : GFieldColouring::controlGrey);
    context.setFillColor(context.penColor());
    context.drawRectangle(whole);

    // Drawn from the bits, so that a qualifier 5 to 7 from an old file shows as '?'.
    const GDate shown = GDate::fromBits(std::uint32_t(model.day()) | std::uint32_t(model.month()) << 8
                                        | std::uint32_t(model.year()) << 16
                                        | std::uint32_t(model.qualifier()) << 29);
    context.setPenColor(Qt::black);
    // The origin's y is half the box height less half the ascender, centring the text vertically;
    // blank parts and their separators are drawn only when the field is writable.
    GDate::draw(shown, context, IPoint{0, box.height() / 2 - dateFont.maxAscender() / 2}, dateFont,
                !readOnly);

    if (readOnly) {
        // The dense pattern in grey over the whole box greys out the date; the pattern is set back
        // to solid for later drawing.
        context.setFillPattern(IGraphicContext::FillPattern::dense6);
        context.setDrawOperation(IGraphicContext::DrawOperation::fill);
        context.setPenColor(GFieldColouring::controlGrey);
        context.setFillColor(GFieldColouring::controlGrey);
        context.drawRectangle(whole);
        context.setFillPattern(IGraphicContext::FillPattern::solid);
    } else if (focused && caretOn) {
        context.setDrawOperation(IGraphicContext::DrawOperation::fill);
        context.setFillColor(Qt::black);
        context.drawRectangle(caretRectangle());
    }
}

void GDateField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = dateBox();
    // The context's origin is moved to the box, and it is given the box's height, the height its
    // y-up coordinates are measured in.
    painter.translate(box.topLeft());
    IGraphicContext context(painter, box.height());
    paintDate(context, hasFocus());
}

void GDateField::restartCaret()
{
    // The caret is turned on so that it shows straight after a key or click instead of waiting for
    // the next toggle.
    caretOn = true;
    if (hasFocus() && caretTimer.interval() > 0)
        caretTimer.start();
    else
        caretTimer.stop();
    update(dateBox());
}

bool GDateField::event(QEvent* event)
{
    // Our keys win over the window's shortcuts while the field has the focus.
    if (event->type() == QEvent::ShortcutOverride && !readOnly) {
        const auto& key = static_cast<QKeyEvent&>(*event);
        if (editKey(key.key()) || digitKey(key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void GDateField::keyPressEvent(QKeyEvent* event)
{
    // A read-only field eats every key, including Tab and Enter.
    if (readOnly) {
        event->accept();
        return;
    }
    if (const auto key = editKey(event->key())) {
        model.pressKey(*key);
        restartCaret();
        event->accept();
        return;
    }
    if (const auto digit = digitKey(*event)) {
        // The Ctrl test lets Ctrl and a digit set the qualifier; a false result means the last
        // part was full and gets a beep.
        if (!model.typeDigit(*digit, event->modifiers() & Qt::ControlModifier))
            DosBeep(100, 100);
        restartCaret();
        event->accept();
        return;
    }
    // A printable non-digit is consumed so that it does not reach the window behind.
    if (!event->text().isEmpty() && event->text()[0].isPrint()) {
        event->accept();   // any other character is eaten
        return;
    }
    // QWidget's handler ignores the key, so the parent gets it.
    QWidget::keyPressEvent(event);   // Tab, Enter and the like go on to the window
}

void GDateField::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (readOnly)
        return;
    if (event->button() == Qt::LeftButton) {
        const int x = int(event->position().x()) - dateBox().x();
        // The cell width is the width of '2', as GDate's layout uses; a click outside every part
        // restarts typing afresh in the current part.
        if (const auto part = GDateEditModel::partAt(x, IFont(font()).charWidth(QLatin1Char('2'))))
            model.selectPart(*part);
        else
            model.selectPart(model.currentPart());
    }
    // A field that already has the focus gets no focusChanged call, so the caret is restarted
    // here; otherwise focusByClick stops focusChanged from moving typing back to the first part.
    if (hasFocus()) {
        restartCaret();
    } else {
        focusByClick = true;
        setFocus(Qt::MouseFocusReason);
    }
}

void GDateField::contextMenuEvent(QContextMenuEvent* event)
{
    if (readOnly) {
        event->ignore();
        return;
    }
    event->accept();
    IPopupMenu* menu = nullptr;
    try {
        menu = new IPopupMenu(qualifierMenuId, this);
    } catch (const IException&) {
        return;   // no resource module: no menu; Ctrl and a digit still set the qualifier
    }
    // The current qualifier's item is checked and disabled; choosing another arrives through
    // command().
    const unsigned long current = firstQualifierCommand + unsigned(model.qualifier());
    menu->checkItem(current);
    menu->disableItem(current);
    menu->showAt(event->globalPos());
}

// Called on a loss of focus as well as a gain; on a loss restartCaret stops the timer, since
// hasFocus() is then false.
bool GDateField::focusChanged(bool)
{
    // The qualifier menu borrows the focus while it is open: the part the user was in stays.
    if (!focusByClick && focusReason() != Qt::PopupFocusReason)
        model.startAtFirstPart();
    focusByClick = false;
    restartCaret();
    return true;
}
