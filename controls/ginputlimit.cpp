/*
 * A validator that compares each edited text with the text before the edit. It refuses only growth
 * past the limit or an added non-digit. The field's textChanged signal keeps that earlier text
 * current.
 */
#include "controls/ginputlimit.h"

#include <QLineEdit>

#include <algorithm>

namespace {

qsizetype nonDigits(const QString& text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c < '0' || c > '9'; });
}

} // namespace

GInputLimit::GInputLimit(QLineEdit& field, int limit, Characters characters)
    : QValidator(&field), previous(field.text()), limit(limit), characters(characters)
{
    connect(&field, &QLineEdit::textChanged, this, [this](const QString& text) { previous = text; });
}

QValidator::State GInputLimit::validate(QString& input, int&) const
{
    const int length = characterCount(input);
    // With limit 5 and a stored value of 8 characters, deleting one leaves 7: that is over 5 but
    // under 8, so it passes. Typing one more gives 9 and is refused.
    if (length > limit && length > characterCount(previous))
        return Invalid;
    if (characters == Characters::digitsOnly && nonDigits(input) > nonDigits(previous))
        return Invalid;
    return Acceptable;
}

int GInputLimit::characterCount(const QString& text)
{
    int count = 0;
    for (QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}
