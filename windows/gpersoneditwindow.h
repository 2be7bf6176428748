#pragma once

#include "windows/gsidewindow.h"

class GMankind;
class GPersonEditor;

// The side window around the person editor. At most one exists (global personEditWindow); the
// main window's command toggles it and re-opens it at start-up. It keeps its settings in
// editSettings (profile application EDIT), is locked while the program is busy (then it refuses to
// close, with a beep), commits the editor's edits when it closes, and deletes itself once closed.
// GUI thread only.
class GPersonEditWindow : public GSideWindow {
    Q_OBJECT
public:
    static constexpr unsigned long frameId = 150;

    // Owned by the main window unless the FLOAT setting is on.
    GPersonEditWindow(QWidget* mainWindow, GMankind& database);
    ~GPersonEditWindow() override;

    GPersonEditor* editor() const { return client; }

    // The busy state of the program: the editor is locked and the window refuses to close.
    void setBusy();
    void clearBusy();
    bool isLocked() const { return locked; }

    // False (after the beep) while locked; else the editor commits and the close goes ahead (and
    // the lists' column widths are kept for the next window).
    bool queryClose() override;
    // Takes the placement (as it is when neither minimised nor maximised), the editor's font and its
    // lists' column widths into the settings.
    void rememberGeometry();
    void saveApplication() override { rememberGeometry(); }
    // Repaints every control: the date display format changed.
    void refresh();

    // The options of the settings window. FLOAT re-owns an open window at once; the other three
    // reach the editor only when it is built, so they ask an open window to close.
    static void setFloating(bool floating);
    static bool isFloating();
    static void setRelativePaths(bool relative);
    static bool relativePaths();
    static void setAutoFocus(bool autoFocus);
    static bool autoFocus();
    static void setMemoWordWrap(bool wrap);
    static bool memoWordWrap();

protected:
    // The editor at its minimum size, centred on the main window.
    IRectangle defaultPlacement() const override;
    void closing() override;

private:
    static void closeOpenWindow();

    GPersonEditor* client;
    bool locked = false;
};

// The open person edit window, or null.
extern GPersonEditWindow* personEditWindow;
