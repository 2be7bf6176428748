/*
 * Converts a UTF-8 view, bounded by its size, into a QString.
 */
#include "platform/gui/qstringfromutf8.h"

QString qStringFromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
