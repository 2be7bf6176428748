/*
 * A digits-only entry field with a vertical scroll bar used purely as a pair of step buttons. The
 * bar's arrow actions call stepUp or stepDown, which rewrite the text through steppedText, and the
 * bar is put back to its middle after every action.
 */
#include "controls/gnumberfield.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// strtol's reading of the leading part, but saturating instead of overflowing.
std::int64_t leadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Saturating one past the 32-bit maximum keeps an oversized number above it, so "99999999999"
    // stepped down still gives 2147483647.
    constexpr std::int64_t ceiling = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(ceiling, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

} // namespace

GNumberField::GNumberField(QWidget* parent)
    : GEntryField(parent, Qt::AlignRight, GInputLimit::Characters::digitsOnly),
      bar(new QScrollBar(Qt::Vertical, this))
{
    // The box never moves, so both arrows stay usable.
    bar->setObjectName(QStringLiteral("stepBar%1").arg(stepBarId));
    bar->setRange(1, 3);
    bar->setPageStep(1);
    bar->setValue(2);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setCursor(Qt::ArrowCursor);
    connect(bar, &QScrollBar::actionTriggered, this, &GNumberField::barAction);
}

std::string GNumberField::steppedText(const std::string& text, int delta)
{
    const std::int64_t stepped = leadingNumber(text) + delta;
    // Results below zero show as 0: "-5" plus 1 is -4, shown as "0". Empty text plus 1 gives "1".
    return std::to_string(std::clamp<std::int64_t>(stepped, 0, std::numeric_limits<std::int32_t>::max()));
}

void GNumberField::stepUp()
{
    setText(QString::fromStdString(steppedText(text().toStdString(), 1)));
}

void GNumberField::stepDown()
{
    setText(QString::fromStdString(steppedText(text().toStdString(), -1)));
}

void GNumberField::resizeEvent(QResizeEvent* event)
{
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    bar->setGeometry(0, 0, width, height());
    // The left text margin keeps the digits from running under the bar.
    setTextMargins(width, 0, 0, 0);
    QLineEdit::resizeEvent(event);
}

void GNumberField::barAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        // The upper arrow, and clicks above the box, lower the bar's value, which here adds 1 to
        // the number.
        stepUp();
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        stepDown();
        break;
    case QAbstractSlider::SliderMove:
        setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    // Putting the position back to 2 undoes what the action did to the box, so it is in the middle
    // again for the next click.
    bar->setSliderPosition(2);
}
