/*
 * Turns resource menu descriptions into Qt actions and menus, tagging each command action and each
 * drop-down's menu action with its id in a dynamic property. The lookup, enable, check and
 * about-to-show helpers all walk the action tree recursively and match on that property. They
 * therefore work on any menu built here: a bar, a popup or a drop-down.
 */
#include "platform/gui/imenuitems.h"

#include "platform/gui/icommandevent.h"
#include "platform/iexception.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// The tagging code and menuItemId share this property name; an action without it reads as 0.
constexpr const char* idProperty = "orvanMenuId";

// A command item: choosing it posts its id to the target, if the target still exists.
QAction* commandAction(const QString& text, unsigned long id, QWidget* menu, QObject* commandTarget)
{
    auto* action = new QAction(text, menu);
    action->setProperty(idProperty, qulonglong(id));
    // The QPointer becomes null when the target is destroyed, so a menu that outlives its target
    // posts nothing. With the action as context, the connection ends with the action.
    QPointer<QObject> target(commandTarget);
    QObject::connect(action, &QAction::triggered, action, [target, id] {
        if (target)
            postCommand(target, id, CommandSource::menu);
    });
    menu->addAction(action);
    return action;
}

} // namespace

QString menuText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // Ampersands are doubled before the tilde is converted, otherwise the new mnemonic '&' would
    // be doubled too: "Save ~As & Close" becomes "Save &As && Close". Only the first '~' is
    // converted.
    shown.replace('&', "&&");
    const qsizetype tilde = shown.indexOf('~');
    if (tilde >= 0)
        shown[tilde] = '&';
    return shown;
}

QAction* appendMenuItem(QMenu* menu, unsigned long id, const QString& text, QObject* commandTarget)
{
    return commandAction(text, id, menu, commandTarget);
}

void appendMenuItems(QWidget* menu, const std::vector<IMenuItem>& items, QObject* commandTarget)
{
    for (const IMenuItem& item : items) {
        switch (item.kind) {
        case IMenuItem::Kind::separator: {
            auto* separator = new QAction(menu);
            separator->setSeparator(true);
            menu->addAction(separator);
            break;
        }
        case IMenuItem::Kind::command:
            commandAction(menuText(item.text), item.id, menu, commandTarget)->setCheckable(item.checkable);
            break;
        case IMenuItem::Kind::submenu: {
            auto* submenu = new QMenu(menuText(item.text), menu);
            // The id goes on the drop-down's menuAction, so findMenuItem finds it and findSubmenu
            // can return action->menu().
            submenu->menuAction()->setProperty(idProperty, qulonglong(item.id));
            appendMenuItems(submenu, item.items, commandTarget);
            menu->addAction(submenu->menuAction());
            break;
        }
        }
    }
}

unsigned long menuItemId(const QAction* action)
{
    // A null action, like an untagged one, gives 0.
    return action ? (unsigned long)action->property(idProperty).toULongLong() : 0;
}

QAction* findMenuItem(const QWidget* menu, unsigned long id)
{
    for (QAction* action : menu->actions()) {
        // Id 0 never matches, so separators and foreign actions are never returned. The search is
        // depth-first in action order, so with duplicate ids the earliest one wins.
        if (menuItemId(action) == id && id != 0)
            return action;
        if (QMenu* submenu = action->menu())
            if (QAction* found = findMenuItem(submenu, id))
                return found;
    }
    return nullptr;
}

QMenu* findSubmenu(const QWidget* menu, unsigned long id)
{
    QAction* action = findMenuItem(menu, id);
    return action ? action->menu() : nullptr;
}

void enableMenuItem(const QWidget* menu, unsigned long id, bool enable)
{
    if (QAction* action = findMenuItem(menu, id))
        action->setEnabled(enable);
}

void checkMenuItem(const QWidget* menu, unsigned long id, bool check)
{
    if (QAction* action = findMenuItem(menu, id)) {
        // A QAction that is not checkable ignores setChecked(true), so it is made checkable first.
        action->setCheckable(true);
        action->setChecked(check);
    }
}

void onSubmenuAboutToShow(const QWidget* menu, QObject* context,
                          const std::function<void(unsigned long id, QMenu* submenu)>& hook)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu()) {
            const unsigned long id = menuItemId(action);
            // Each connection keeps its own copy of hook and ends when context is destroyed. Only
            // drop-downs present at this call are connected; the recursion reaches nested ones.
            QObject::connect(submenu, &QMenu::aboutToShow, context, [hook, id, submenu] { hook(id, submenu); });
            onSubmenuAboutToShow(submenu, context, hook);
        }
    }
}

const IMenuDescription& loadMenuDescription(unsigned long menuId)
{
    // A null resourceLibrary means no resource module is loaded, so there is nothing to look the
    // menu up in.
    if (!resourceLibrary)
        throw IAccessError("menu " + std::to_string(menuId) + ": no resource module is loaded");
    return resourceLibrary->loadMenu(menuId);
}
