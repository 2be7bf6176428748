/*
 * Loads a numbered resource text and converts it from UTF-8 to QString.
 */
#include "platform/gui/resourcetext.h"

#include "platform/iresourcelibrary.h"

QString text(unsigned long id)
{
    return QString::fromStdString(loadText(id));
}
