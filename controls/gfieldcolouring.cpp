/*
 * Keeps a field's palette in step with its state. The constructor sets the grey base, focus
 * changes switch between white and grey, and the static setters change text or background in every
 * colour group.
 */
#include "controls/gfieldcolouring.h"

#include <QPalette>
#include <QWidget>

namespace {

void setBackground(QWidget& field, const QColor& colour, bool alsoDisabled)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::Active, QPalette::Base, colour);
    palette.setColor(QPalette::Inactive, QPalette::Base, colour);
    // Focus colours leave the disabled group alone, so a field shown disabled keeps its grey.
    if (alsoDisabled)
        palette.setColor(QPalette::Disabled, QPalette::Base, colour);
    field.setPalette(palette);
}

} // namespace

GFieldColouring::GFieldColouring(QWidget& field) : field(field)
{
    setBackground(field, controlGrey, true);
    handleEventsFor(&field);
}

void GFieldColouring::setTextColour(QWidget& field, const QColor& colour)
{
    QPalette palette = field.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, colour);
    field.setPalette(palette);
}

void GFieldColouring::setBackgroundColour(QWidget& field, const QColor& colour)
{
    setBackground(field, colour, true);
}

bool GFieldColouring::focusChanged(bool gained)
{
    // A disabled field ignores focus changes and keeps its background.
    if (field.isEnabled())
        setBackground(field, gained ? QColor(Qt::white) : controlGrey, false);
    return false;   // the field's own focus handling (its cursor) goes on
}
