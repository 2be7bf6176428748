#pragma once

#include "platform/iresourcelibrary.h"

#include <QMenuBar>

class QMainWindow;

// The menu bar of a frame window, built from a menu description of the resource module. Chosen
// items post their id to the frame as menu commands. Set it on the frame with setMenuBar.
class IMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // Menu menuId of the program's resource module; throws IAccessError when it has none.
    IMenuBar(unsigned long menuId, QWidget* frame);
    IMenuBar(const IMenuDescription& description, QWidget* frame);

    unsigned long menuId() const { return id; }

    QAction* item(unsigned long itemId) const;
    QMenu* submenu(unsigned long itemId) const;
    // Changes to an id the bar does not hold are ignored.
    void enableItem(unsigned long itemId, bool enable = true);
    void disableItem(unsigned long itemId) { enableItem(itemId, false); }
    void checkItem(unsigned long itemId, bool check = true);

signals:
    // A drop-down is about to open: the moment to fill or adjust its items.
    void submenuAboutToShow(unsigned long submenuId, QMenu* submenu);

private:
    unsigned long id = 0;
};
