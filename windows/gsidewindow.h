#pragma once

#include "platform/gui/isaveapplicationhandler.h"
#include "platform/igeometry.h"

#include <QMainWindow>
#include <QPointer>

// The common ground of the top-level windows beside the main window (the person list, event and
// person edit windows): owned by the main window unless the user lets them float, placed from their
// settings or at their default place (the right half of the main window) on the main window's
// screen, deleted when closed, and closed only when queryClose allows it. GUI thread only.
class GSideWindow : public QMainWindow, public ISaveApplicationHandler {
    Q_OBJECT
public:
    // False refuses a close request.
    virtual bool queryClose() = 0;

protected:
    // Id, title (a text number) and icon; owned by the main window unless floating. F1 shows the
    // help library's section `helpSection`.
    GSideWindow(unsigned long frameId, unsigned long titleText, const QString& helpSection, QWidget* mainWindow,
                bool floating);

    QWidget* mainWindow() const { return main.data(); }
    // Moves the window to its saved rectangle (or its default place) and shows it.
    void showPlaced(const IRectangle& saved, int maximized);
    // Where a window with no saved rectangle goes: over the right half of the main window.
    virtual IRectangle defaultPlacement() const;
    // The close was allowed and goes ahead: the window is deleted soon after.
    virtual void closing() {}
    // The main window as owner, or none; an open window stays open where it is.
    void applyFloating(bool floating);
    // The restored rectangle (not taken while minimised or maximised) and the maximised state.
    void rememberPlacement(IRectangle& rectangle, int& maximized) const;

    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> main;
};
