#pragma once

#include <QValidator>

class QLineEdit;

// Limits what the user types or pastes into a one-line field: at most `limit` characters and, for
// number fields, digits only. Text set by the program is never cut or refused, so a longer stored
// value survives being shown and edited; an edit is refused only when it would make the text longer
// than the limit, or add a character that is not a digit.
class GInputLimit : public QValidator {
public:
    enum class Characters { any, digitsOnly };

    GInputLimit(QLineEdit& field, int limit, Characters characters);

    State validate(QString& input, int& position) const override;

    // The program is about to set this text: it is taken whole, whatever its length or characters.
    void acceptProgramText(const QString& text) { previous = text; }

    // Characters as the user sees them (a letter outside the basic plane counts once).
    static int characterCount(const QString& text);

private:
    // The text before the edit being validated (the field already holds the edited text then).
    QString previous;
    int limit;
    Characters characters;
};
