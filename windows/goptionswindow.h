#pragma once

#include "platform/gui/isaveapplicationhandler.h"

#include <QWidget>

#include <cstdint>

class GMankind;
class GOptionsNotebook;

// The settings window: a top-level window owned by the main window, holding the settings notebook.
// At most one exists (global optionsWindow); the main window opens it, turns it to a page, locks it
// while the program is busy and closes it at the end. It keeps its placement and font in
// optionsWindowSettings (profile application OPTIONS) and deletes itself when closed. GUI thread only.
class GOptionsWindow : public QWidget, public ISaveApplicationHandler {
    Q_OBJECT
public:
    static constexpr unsigned long frameId = 156;

    // Built and placed, not shown: the main window shows it.
    GOptionsWindow(QWidget* mainWindow, GMankind& database);
    ~GOptionsWindow() override;

    // Traces "Turn to n," and lets the notebook turn (page 4 shows page 5).
    void turnToPage(std::int16_t n);

    // While busy the date format page and the user-field commands are disabled.
    void setBusy();
    void clearBusy();
    bool isBusy() const { return busy; }

    // Takes the restored placement (never the minimised or maximised one) and the font into the
    // settings.
    void rememberGeometry();
    void saveApplication() override { rememberGeometry(); }

    GOptionsNotebook* notebook() const { return pages; }

private:
    GOptionsNotebook* pages;
    bool busy = false;
};

// The open settings window, or null.
extern GOptionsWindow* optionsWindow;
