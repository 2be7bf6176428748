#include "windows/gsidewindow.h"

#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/iresourcelibrary.h"
#include "windows/frameplacement.h"

#include <QCloseEvent>
#include <QIcon>

namespace {

constexpr unsigned long frameIcon = 3002;

} // namespace

GSideWindow::GSideWindow(unsigned long frameId, unsigned long titleText, QWidget* mainWindow, bool floating)
    : QMainWindow(floating ? nullptr : mainWindow, Qt::Window), main(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowId(this, frameId);
    setWindowTitle(QString::fromStdString(loadText(titleText)));
    setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
}

void GSideWindow::showPlaced(const IRectangle& saved, int maximized)
{
    FramePlacement::place(this, saved, main);
    if (maximized)
        showMaximized();
    else
        show();
}

void GSideWindow::applyFloating(bool floating)
{
    FramePlacement::setOwner(this, floating ? nullptr : main.data());
}

void GSideWindow::rememberPlacement(IRectangle& rectangle, int& maximized) const
{
    if (!isMinimized() && !isMaximized())
        rectangle = IWindowPlacement::frameRectangle(this);
    maximized = isMaximized() ? 1 : 0;
}

void GSideWindow::closeEvent(QCloseEvent* event)
{
    if (queryClose())
        event->accept();
    else
        event->ignore();
}
