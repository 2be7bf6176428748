#include "platform/gui/ipopupmenu.h"

#include "platform/gui/imenuitems.h"

#include <QMouseEvent>

IPopupMenu::IPopupMenu(unsigned long menuId, QWidget* owner)
    : IPopupMenu(loadMenuDescription(menuId), owner)
{
}

IPopupMenu::IPopupMenu(const IMenuDescription& description, QWidget* owner)
    : QMenu(owner), id(description.id)
{
    appendMenuItems(this, description.items, owner);
    onSubmenuAboutToShow(this, this, [this](unsigned long submenuId, QMenu* submenu) {
        emit submenuAboutToShow(submenuId, submenu);
    });
}

QAction* IPopupMenu::item(unsigned long itemId) const { return findMenuItem(this, itemId); }

QMenu* IPopupMenu::submenu(unsigned long itemId) const { return findSubmenu(this, itemId); }

void IPopupMenu::enableItem(unsigned long itemId, bool enable) { enableMenuItem(this, itemId, enable); }

void IPopupMenu::checkItem(unsigned long itemId, bool check) { checkMenuItem(this, itemId, check); }

void IPopupMenu::showAt(const QPoint& globalPosition)
{
    setAttribute(Qt::WA_DeleteOnClose);
    popup(globalPosition);
}

void IPopupMenu::showEvent(QShowEvent* event)
{
    pressedSinceShown = false;
    QMenu::showEvent(event);
}

void IPopupMenu::mousePressEvent(QMouseEvent* event)
{
    pressedSinceShown = true;
    QMenu::mousePressEvent(event);
}

// Qt follows the second press of a double click with a double-click event. When that press came to
// the owner and opened this menu (a quick second right click), the event arrives here at the menu's
// corner, and Qt would take it for a press outside and close the menu at once: it is ignored.
void IPopupMenu::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!pressedSinceShown)
        return;
    QMenu::mouseDoubleClickEvent(event);
}
