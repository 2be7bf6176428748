#pragma once

#include "controls/gfieldcolouring.h"
#include "controls/ginputlimit.h"

#include <QLineEdit>

#include <string>

class QScrollBar;

// One line of digits, right-aligned, with a small step bar at its left edge whose arrows add or take
// 1 (never below 0). Only digits can be typed or pasted; Backspace and the cursor keys work as usual.
class GNumberField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int textLimit = 256;
    static constexpr int stepBarId = 1234;

    explicit GNumberField(QWidget* parent = nullptr);

    // Shows a stored text whole, even beyond the typing limit (QLineEdit::setText is not virtual:
    // call it through this class).
    void setText(const QString& text);

    void setReadOnly();
    void setWritable();
    QSize minimumSizeHint() const override;

    // The up and down arrows of the step bar.
    void stepUp();
    void stepDown();

    // The step arithmetic: the leading decimal number of text (0 when there is none) plus delta,
    // kept between 0 and the largest 32-bit number.
    static std::string steppedText(const std::string& text, int delta);

    QScrollBar* stepBar() const { return bar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void barAction(int action);

    GFieldColouring colouring;
    GInputLimit* limit = nullptr;
    QScrollBar* bar;
};
