#pragma once

#include "platform/gui/icommandhandler.h"
#include "windows/gsidewindow.h"

class GMankind;
class GPersonList;

// The top-level window around the person list. At most one exists (global personListWindow); the
// main window's command toggles it. It keeps its settings in listSettings, is locked while the
// program is busy (then it refuses to close, with a beep), opens the sort dialog on command 1401 and
// posts every other command it receives (the person pop-up menu's above all) to the main window.
// It deletes itself when closed. GUI thread only.
class GPersonListWindow : public GSideWindow, public ICommandHandler {
    Q_OBJECT
public:
    static constexpr unsigned long frameId = 151;
    static constexpr unsigned long sortCommand = 1401;

    // Owned by the main window unless the FLOAT setting is on.
    GPersonListWindow(QWidget* mainWindow, GMankind& database);
    ~GPersonListWindow() override;

    GPersonList* list() const { return personList; }

    // The busy state of the program: the list takes no input and the window refuses to close.
    void setBusy();
    void clearBusy();
    bool isLocked() const { return locked; }

    // False (after the beep) while locked.
    bool queryClose() override;
    // Takes the placement (unless minimised or maximised), the maximised state, the font and the sort
    // key into the settings.
    void rememberGeometry();
    void saveApplication() override { rememberGeometry(); }

    bool command(const ICommandEvent& event) override;
    // Runs the sort dialog; OK gives the list its key.
    void editSortOrder();

    // The FLOAT setting; changing it re-owns an open window at once, which stays open.
    static void setFloating(bool floating);
    static bool isFloating();

private:
    GPersonList* personList;
    bool locked = false;
};

// The open person list window, or null.
extern GPersonListWindow* personListWindow;
