/*
 * Doubles Qt's mark characters so that text from data shows unchanged.
 */
#include "platform/gui/literaltext.h"

QString literalText(const QString& text)
{
    QString shown = text;
    // "A&B" becomes "A&&B", which Qt shows as A&B.
    shown.replace('&', QStringLiteral("&&"));
    return shown;
}

QString literalWindowTitle(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return shown;
}
