#pragma once

#include "controls/gfocushandler.h"

#include <QColor>

// The look of every input field: control grey, white while the field has the keyboard focus and is
// enabled. A disabled field keeps the grey. Each field owns one.
class GFieldColouring : public GFocusHandler {
public:
    static inline const QColor controlGrey{223, 223, 223};
    static inline const QColor paleGrey{204, 204, 204};

    // Gives the field its grey background (also while disabled) and starts following its focus.
    explicit GFieldColouring(QWidget& field);

    // The text colour: black for writable fields, pale grey for read-only ones (also while disabled).
    static void setTextColour(QWidget& field, const QColor& colour);
    // The background of a field that follows no focus: pale grey for a read-only one, control grey,
    // or its normal colour back (also while disabled).
    static void setBackgroundColour(QWidget& field, const QColor& colour);

protected:
    bool focusChanged(bool gained) override;

private:
    QWidget& field;
};
