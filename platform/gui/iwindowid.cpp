/*
 * Stores a window's id as a dynamic Qt property and finds widgets by it.
 */
#include "platform/gui/iwindowid.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* idProperty = "orvanWindowId";

} // namespace

void setWindowId(QObject* window, unsigned long id) { window->setProperty(idProperty, qulonglong(id)); }

unsigned long windowId(const QObject* window)
{
    // A widget without the property yields an invalid QVariant, which converts to 0.
    return (unsigned long)window->property(idProperty).toULongLong();
}

QWidget* childWithWindowId(const QWidget* parent, unsigned long id)
{
    // Searches descendants at any depth and returns the first match in findChildren's order.
    for (QWidget* child : parent->findChildren<QWidget*>())
        if (windowId(child) == id)
            return child;
    return nullptr;
}
