/*
 * A left-aligned entry field that takes any characters.
 */
#include "controls/geditfield.h"

GEditField::GEditField(QWidget* parent)
    : GEntryField(parent, Qt::AlignLeft, GInputLimit::Characters::any)
{
}
