/*
 * Builds a frame's menu bar from a resource menu description, with command items posting their ids
 * to the frame. Each drop-down's about-to-show is passed on as the bar's own signal, carrying the
 * drop-down's id. Item lookups search every nested drop-down.
 */
#include "platform/gui/imenubar.h"

#include "platform/gui/imenuitems.h"

IMenuBar::IMenuBar(unsigned long menuId, QWidget* frame) : IMenuBar(loadMenuDescription(menuId), frame) {}

IMenuBar::IMenuBar(const IMenuDescription& description, QWidget* frame)
    : QMenuBar(frame), id(description.id)
{
    appendMenuItems(this, description.items, frame);
    // With the bar as the connection context, forwarding stops once the bar is destroyed.
    onSubmenuAboutToShow(this, this, [this](unsigned long submenuId, QMenu* submenu) {
        emit submenuAboutToShow(submenuId, submenu);
    });
}

QAction* IMenuBar::item(unsigned long itemId) const { return findMenuItem(this, itemId); }

QMenu* IMenuBar::submenu(unsigned long itemId) const { return findSubmenu(this, itemId); }

void IMenuBar::enableItem(unsigned long itemId, bool enable) { enableMenuItem(this, itemId, enable); }

void IMenuBar::checkItem(unsigned long itemId, bool check) { checkMenuItem(this, itemId, check); }
