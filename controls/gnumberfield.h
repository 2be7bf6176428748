#pragma once

#include "controls/gentryfield.h"

#include <string>

class QScrollBar;

// One line of digits, right-aligned, with a small step bar at its left edge whose arrows add or take
// 1 (never below 0). Only digits can be typed or pasted; Backspace and the cursor keys work as usual.
class GNumberField : public GEntryField {
    Q_OBJECT
public:
    static constexpr int stepBarId = 1234;

    explicit GNumberField(QWidget* parent = nullptr);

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

    QScrollBar* bar;
};
