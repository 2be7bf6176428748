#include "platform/gui/iwindowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace IWindowPlacement {

int desktopHeight()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        return desktop.y() + desktop.height();
    }
    return 0;
}

IRectangle frameRectangle(const QWidget* frame)
{
    const bool restored = !(frame->isMaximized() || frame->isMinimized() || frame->isFullScreen());
    const QRect rect = restored ? frame->geometry() : frame->normalGeometry();
    const int bottom = desktopHeight();
    return IRectangle(rect.x(), bottom - (rect.y() + rect.height()), rect.x() + rect.width(), bottom - rect.y());
}

void setFrameRectangle(QWidget* frame, const IRectangle& rect)
{
    frame->setGeometry(rect.minX, desktopHeight() - rect.maxY, std::max(1, rect.width()), std::max(1, rect.height()));
}

} // namespace IWindowPlacement
