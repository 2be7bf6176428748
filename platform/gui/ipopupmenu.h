#pragma once

#include "platform/iresourcelibrary.h"

#include <QMenu>

// A pop-up menu built from a menu description of the resource module, with a window as its owner:
// the owner receives the chosen item's id as a posted menu command, and the menu is destroyed with
// the owner at the latest. Build one on each request, adjust its items, then show() it at the
// pointer: it deletes itself when it closes.
class IPopupMenu : public QMenu {
    Q_OBJECT
public:
    // Menu menuId of the program's resource module; throws IAccessError when it has none.
    IPopupMenu(unsigned long menuId, QWidget* owner);
    IPopupMenu(const IMenuDescription& description, QWidget* owner);

    unsigned long menuId() const { return id; }

    // The item or drop-down with that id, or null.
    QAction* item(unsigned long itemId) const;
    QMenu* submenu(unsigned long itemId) const;
    // Changes to an id the menu does not hold are ignored.
    void enableItem(unsigned long itemId, bool enable = true);
    void disableItem(unsigned long itemId) { enableItem(itemId, false); }
    void checkItem(unsigned long itemId, bool check = true);

    // Shows the menu at a point on the screen and lets it delete itself when it closes.
    void showAt(const QPoint& globalPosition);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

signals:
    // A drop-down of the menu is about to open: the moment to fill or adjust its items.
    void submenuAboutToShow(unsigned long submenuId, QMenu* submenu);

private:
    unsigned long id = 0;
    bool pressedSinceShown = false;
};
