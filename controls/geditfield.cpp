#include "controls/geditfield.h"

GEditField::GEditField(QWidget* parent) : QLineEdit(parent), colouring(*this)
{
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
    setValidator(limit = new GInputLimit(*this, textLimit, GInputLimit::Characters::any));
}

void GEditField::setText(const QString& text)
{
    limit->acceptProgramText(text);
    QLineEdit::setText(text);
}

void GEditField::setReadOnly()
{
    GFieldColouring::setTextColour(*this, GFieldColouring::paleGrey);
    setEnabled(false);
}

void GEditField::setWritable()
{
    GFieldColouring::setTextColour(*this, Qt::black);
    setEnabled(true);
}

QSize GEditField::minimumSizeHint() const
{
    return {0, QLineEdit::minimumSizeHint().height()};
}
