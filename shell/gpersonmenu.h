#pragma once

class GMankind;
class QMenu;
class QObject;

// The person pop-up menu (resource 1070), filled for the database's current person before the tree
// or the person list shows it: the partnership submenus with one item per partnership, the
// remembered person's items, and every item the database would refuse disabled. Items are made
// only for partnerships whose command numbers stay inside their ranges, so no item can ever carry
// the number of another command. Chosen items post their command to `commandTarget`.
//
// A submenu with a default item chooses that item when the submenu's own entry is clicked.
void fillPersonMenu(QMenu& menu, const GMankind& database, bool editWindowOpen, QObject* commandTarget);

// Makes `item` the default of `submenu`: shown bold, and chosen when the submenu's entry in its
// parent menu is clicked (a default that is itself a submenu passes the click on to its own).
void setDefaultMenuItem(QMenu* submenu, unsigned long itemId);
