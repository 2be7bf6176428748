/*
 * Sets up the look and the typing limit shared by the one-line fields. The colouring follows the
 * focus, and the validator caps typed text at textLimit.
 */
#include "controls/gentryfield.h"

#include <QFocusEvent>

GEntryField::GEntryField(QWidget* parent, Qt::Alignment alignment, GInputLimit::Characters characters)
    : QLineEdit(parent), colouring(*this), limit(new GInputLimit(*this, textLimit, characters))
{
    setFrame(false);
    setAlignment(alignment | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
    setValidator(limit);
}

void GEntryField::setText(const QString& text)
{
    // The limit is told first, so the validator lets a stored text longer than textLimit stay
    // whole.
    limit->acceptProgramText(text);
    QLineEdit::setText(text);
    setCursorPosition(0);   // QLineEdit puts it at the end, which shows the tail of a long text
}

void GEntryField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A focus lost to a popup or to another window keeps the cursor where the user left it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        setCursorPosition(0);
}

void GEntryField::setReadOnly()
{
    GFieldColouring::setTextColour(*this, GFieldColouring::paleGrey);
    setEnabled(false);
}

void GEntryField::setWritable()
{
    GFieldColouring::setTextColour(*this, Qt::black);
    setEnabled(true);
}

QSize GEntryField::minimumSizeHint() const
{
    return {0, QLineEdit::minimumSizeHint().height()};
}
