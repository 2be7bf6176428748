#pragma once

#include "platform/gui/isaveapplicationhandler.h"

#include <QWidget>

class GSearchCanvas;

// The search window: a fixed-size top-level window, owned by the main window, in which the user
// composes search criteria (GSearchCanvas); it reads no records until a search exists. At most one
// exists (global searchWindow). It keeps the lower-left corner of its placement and its font in
// searchWindowSettings (profile application SEARCH); its size is always what the criteria need. It
// is neither locked by the program's busy state nor closed by the main window, but as the main
// window's child it never outlives it (nor the database), and it never keeps the program running
// on its own. GUI thread only.
class GSearchWindow : public QWidget, public ISaveApplicationHandler {
    Q_OBJECT
public:
    static constexpr unsigned long frameId = 157;

    // Built, placed and shown with the focus.
    explicit GSearchWindow(QWidget* mainWindow);
    ~GSearchWindow() override;

    // Takes the restored placement and the font into the settings.
    void rememberGeometry();
    void saveApplication() override { rememberGeometry(); }

    GSearchCanvas* canvas() const { return client; }

private:
    GSearchCanvas* client;
};

// The open search window, or null.
extern GSearchWindow* searchWindow;

// Gives the open search window the focus, or opens one.
void openSearchWindow(QWidget* mainWindow);
