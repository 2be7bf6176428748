#pragma once

#include "platform/gui/icommandhandler.h"

#include <QDialog>

#include <string>

class GListControl;
class GToolButton;
class QListWidget;
class QPushButton;

// The modal dialog in which the user builds the person list's sort key: on the left the columns
// that are not in the key, on the right the key's columns in order, buttons to move a column across
// and up or down. OK (allowed while the key holds a column) ends it with 1 and the key; Cancel, Esc
// and closing the frame with 0. GUI thread only.
class GSortDialog : public QDialog, public ICommandHandler {
    Q_OBJECT
public:
    static constexpr int okResult = 1;
    static constexpr int cancelResult = 0;

    // Window ids of the children, which double as the buttons' commands.
    static constexpr unsigned long availableListId = 4;
    static constexpr unsigned long keyListId = 5;
    static constexpr unsigned long toAvailable = 6;
    static constexpr unsigned long toKey = 7;
    static constexpr unsigned long moveUp = 8;
    static constexpr unsigned long moveDown = 9;
    static constexpr unsigned long okButtonId = 10;
    static constexpr unsigned long cancelButtonId = 11;

    // Filled from the list's columns and its key (one byte per key column); centred on the owner.
    GSortDialog(unsigned long windowId, QWidget* owner, const GListControl& list, const std::string& key);

    int showModally();
    // The key built in the dialog, set by OK: one byte per column, in order.
    const std::string& sortKey() const { return key; }

    bool command(const ICommandEvent& event) override;
    // Carries out a command of the buttons (6 to 11).
    void handleCommand(unsigned long commandId);

    QListWidget* availableList() const { return available; }
    QListWidget* keyList() const { return keyColumns; }
    GToolButton* button(unsigned long id) const;
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }

private:
    void moveSelected(QListWidget* from, QListWidget* to);
    void swapSelected(int step);
    void availableSelected();
    void keySelected();
    void handleEnter(QListWidget* list);

    std::string key;
    bool adjusting = false;       // selection changes the dialog makes itself are not handled
    QListWidget* available;
    QListWidget* keyColumns;
    GToolButton* buttons[4];
    QPushButton* ok;
    QPushButton* cancel;
};
