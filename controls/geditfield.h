#pragma once

#include "controls/gfieldcolouring.h"
#include "controls/ginputlimit.h"

#include <QLineEdit>

// One line of text in the editing windows: no frame, grey that turns white with the focus, at most
// 256 typed characters (a longer stored text is shown and kept whole).
class GEditField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int textLimit = 256;

    explicit GEditField(QWidget* parent = nullptr);

    // Pale grey text, and the field cannot take the focus; setWritable undoes both.
    // Shows a stored text whole, even beyond the typing limit (QLineEdit::setText is not virtual:
    // call it through this class).
    void setText(const QString& text);

    void setReadOnly();
    void setWritable();

    // Any width; the height of a line edit.
    QSize minimumSizeHint() const override;

private:
    GFieldColouring colouring;
    GInputLimit* limit = nullptr;
};
