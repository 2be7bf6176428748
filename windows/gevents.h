#pragma once

#include "windows/gsidewindow.h"

class GEventEditor;
class GEventList;
class GMankind;
class QSplitter;

// The event window: the event list on the left and the event editor on the right, side by side.
// At most one exists (global eventsWindow); the main window's command 1059 toggles it. It keeps its
// settings in eventsSettings, is locked while the program is busy (then a close request is refused,
// silently) and commits the editor's pending edits when it closes. It deletes itself when closed.
// GUI thread only.
class GEvents : public GSideWindow {
    Q_OBJECT
public:
    static constexpr unsigned long frameId = 158;

    // Owned by the main window unless the floating option is on.
    GEvents(QWidget* mainWindow, GMankind& database);
    ~GEvents() override;

    GEventList* eventList() const { return list; }
    GEventEditor* eventEditor() const { return editor; }

    void setBusy();
    void clearBusy();
    bool isBusy() const { return busy; }

    // False while busy; otherwise the editor commits and the close goes ahead.
    bool queryClose() override;
    // Takes the placement (unless minimised or maximised) and the maximised state into the settings.
    void rememberGeometry();
    void saveApplication() override { rememberGeometry(); }

    // The floating option (not kept in the profile); changing it re-owns an open window at once.
    static void setFloating(bool floating);
    static bool isFloating();

private:
    QSplitter* split;
    GEventList* list;
    GEventEditor* editor;
    bool busy = false;
};

// The open event window, or null.
extern GEvents* eventsWindow;
