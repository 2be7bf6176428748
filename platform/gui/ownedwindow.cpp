#include "platform/gui/ownedwindow.h"

#include "platform/gui/iwindowplacement.h"

#include <QWidget>

namespace OwnedWindow {

Qt::WindowFlags flags(const QWidget* owner, Qt::WindowFlags hints)
{
    return (owner ? Qt::Dialog : Qt::Window) | hints;
}

void setOwner(QWidget* frame, QWidget* owner)
{
    if (frame->parentWidget() == owner)
        return;
    // Re-parenting hides a window and forgets its place: put both back.
    const IRectangle place = IWindowPlacement::frameRectangle(frame);
    const Qt::WindowStates state = frame->windowState();
    const bool shown = frame->isVisible();
    frame->setParent(owner, flags(owner, frame->windowFlags() & ~Qt::WindowType_Mask));
    IWindowPlacement::setFrameRectangle(frame, place);
    frame->setWindowState(state);
    if (shown)
        frame->show();
}

} // namespace OwnedWindow
