#pragma once

#include "platform/iresourcelibrary.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

// Turning the resource module's menu descriptions into Qt menus. Each command item's action carries
// its id and, when chosen, posts that id as a menu command to the command target; each drop-down's
// menu carries its id in its menuAction().

// A menu text from the resource module: every '&' is doubled (it is shown, not a mnemonic) and the
// '~' before the mnemonic letter becomes '&'.
QString menuText(const std::string& text);

// Appends the items to menu (a QMenu or a QMenuBar); a drop-down's QMenu is a child of menu.
void appendMenuItems(QWidget* menu, const std::vector<IMenuItem>& items, QObject* commandTarget);
// One command item added at run time (the list of scripts, the relatives of a person); its text is
// shown as given, so pass data through literalText (platform/gui/literaltext.h).
QAction* appendMenuItem(QMenu* menu, unsigned long id, const QString& text, QObject* commandTarget);

// The command item or the drop-down with that id anywhere below menu; null when there is none.
QAction* findMenuItem(const QWidget* menu, unsigned long id);
QMenu* findSubmenu(const QWidget* menu, unsigned long id);
// Changes to an id that the menu does not hold are ignored.
void enableMenuItem(const QWidget* menu, unsigned long id, bool enable);
void checkMenuItem(const QWidget* menu, unsigned long id, bool check);

// Calls hook(id, submenu) each time a drop-down below menu is about to open, while context lives.
void onSubmenuAboutToShow(const QWidget* menu, QObject* context,
                          const std::function<void(unsigned long id, QMenu* submenu)>& hook);

// The id a menu action carries; 0 for separators and foreign actions.
unsigned long menuItemId(const QAction* action);

// The menu description of the program's resource module; throws IAccessError when there is no
// module or it lacks the menu.
const IMenuDescription& loadMenuDescription(unsigned long menuId);
