#pragma once

#include "controls/gfieldcolouring.h"
#include "controls/ginputlimit.h"

#include <QLineEdit>

// The common ground of the one-line fields: no frame, grey that turns white with the focus, at most
// 256 typed characters (a longer stored text is shown and kept whole), pale grey text when read-only.
class GEntryField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int textLimit = 256;

    // Shows a stored text whole, even beyond the typing limit, from its start (QLineEdit::setText is
    // not virtual: call it through this class).
    void setText(const QString& text);

    // Pale grey text, and the field cannot take the focus; setWritable undoes both.
    void setReadOnly();
    void setWritable();

    // Any width; the height of a line edit.
    QSize minimumSizeHint() const override;

protected:
    GEntryField(QWidget* parent, Qt::Alignment alignment, GInputLimit::Characters characters);

    // A field the keyboard leaves shows the start of its text again, as in any form; not when only a
    // menu opens or another window takes the keyboard, which come back to where the user was.
    void focusOutEvent(QFocusEvent* event) override;

private:
    GFieldColouring colouring;
    GInputLimit* limit;
};
