/*
 * A plain text editor capped at textLimit characters of new input. Keys, input-method commits,
 * pastes and drops are each checked against room(), so a longer existing text stays whole but
 * cannot grow.
 */
#include "controls/gmemofield.h"

#include "controls/ginputlimit.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace {

// The first `count` characters of text, never splitting a surrogate pair.
QString firstCharacters(const QString& text, int count)
{
    qsizetype end = 0;
    // A high surrogate with a unit after it takes two units but counts as one character; a lone
    // one at the end takes one unit.
    for (int taken = 0; end < text.size() && taken < count; ++taken)
        end += text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

} // namespace

GMemoField::GMemoField(QWidget* parent) : QPlainTextEdit(parent), colouring(*this)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
}

QSize GMemoField::minimumSizeHint() const
{
    return {0, 5 * QFontMetrics(font()).height() + 8};
}

int GMemoField::room() const
{
    // The selection is subtracted because new text replaces it: 4090 characters with 2 selected
    // leave room for 8.
    const int used = GInputLimit::characterCount(toPlainText())
                     - GInputLimit::characterCount(textCursor().selectedText());
    return std::max(0, textLimit - used);
}

void GMemoField::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Return gives '\r', which becomes a line break and so counts as well; Ctrl combinations are
    // shortcuts and are not checked.
    const bool inserts = !typed.isEmpty() && (typed[0].isPrint() || typed[0] == '\r');
    if (inserts && !(event->modifiers() & Qt::ControlModifier)
        && GInputLimit::characterCount(typed) > room()) {
        event->accept();   // full: the character is refused
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GMemoField::inputMethodEvent(QInputMethodEvent* event)
{
    if (GInputLimit::characterCount(event->commitString()) > room()) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        // The preedit text stays as it is; only the committed part is cut to the room left.
        cut.setCommitString(firstCharacters(event->commitString(), room()),
                            event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void GMemoField::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    textCursor().insertText(firstCharacters(source->text(), room()));
}
