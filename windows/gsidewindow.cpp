/*
 * Sets up and shows the top-level windows that sit beside the main window, and guards their
 * closing. The constructor applies the frame flags, owner, help section, deletion on close, id,
 * title and icon. showPlaced puts the window at its saved rectangle, or over the right half of the
 * main window, and shows it maximised when asked. rememberPlacement writes back the restored
 * rectangle and the maximised state for the settings. closeEvent lets the subclass's queryClose
 * veto a close before closing runs.
 */
#include "windows/gsidewindow.h"

#include "platform/gui/helprequests.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/ownedwindow.h"
#include "platform/gui/screenplacement.h"
#include "platform/gui/resourcetext.h"
#include "windows/frameplacement.h"

#include <QCloseEvent>
#include <QIcon>

namespace {

constexpr unsigned long frameIcon = 3002;

} // namespace

GSideWindow::GSideWindow(unsigned long frameId, unsigned long titleText, const QString& helpSection,
                         QWidget* mainWindow, bool floating)
    : QMainWindow(mainWindow, OwnedWindow::framedFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)),
      main(mainWindow)
{
    // The main window owns the window only while it is not floating; applyFloating changes this
    // later without reopening it.
    OwnedWindow::adopt(this, !floating);
    HelpRequests::associate(this, helpSection);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowId(this, frameId);
    setWindowTitle(text(titleText));
    setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
}

void GSideWindow::showPlaced(const IRectangle& saved, int maximized)
{
    ScreenPlacement::place(this, saved, defaultPlacement(), main);
    if (maximized)
        showMaximized();
    else
        show();
}

IRectangle GSideWindow::defaultPlacement() const
{
    return FramePlacement::rightHalfOf(FramePlacement::mainWindowRectangle(main));
}

void GSideWindow::applyFloating(bool floating)
{
    OwnedWindow::setOwned(this, !floating);
}

void GSideWindow::rememberPlacement(IRectangle& rectangle, int& maximized) const
{
    // While minimised or maximised the frame rectangle is not the restored one, so the caller's
    // rectangle keeps its last restored value.
    if (!isMinimized() && !isMaximized())
        rectangle = IWindowPlacement::frameRectangle(this);
    maximized = isMaximized() ? 1 : 0;
}

void GSideWindow::closeEvent(QCloseEvent* event)
{
    // A refused close leaves the window open and never reaches closing, so a subclass only tidies
    // up when the window really goes.
    if (!queryClose()) {
        event->ignore();
        return;
    }
    closing();
    event->accept();
}
