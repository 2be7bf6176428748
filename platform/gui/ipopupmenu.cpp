#include "platform/gui/ipopupmenu.h"

#include "platform/gui/imenuitems.h"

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
