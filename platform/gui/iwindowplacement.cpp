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

QRect toDesktop(const IRectangle& rect)
{
    return QRect(rect.minX, desktopHeight() - rect.maxY, std::max(1, rect.width()), std::max(1, rect.height()));
}

IRectangle fromDesktop(const QRect& rect)
{
    const int bottom = desktopHeight();
    return IRectangle(rect.x(), bottom - (rect.y() + rect.height()), rect.x() + rect.width(), bottom - rect.y());
}

IRectangle frameRectangle(const QWidget* frame)
{
    const bool restored = !(frame->isMaximized() || frame->isMinimized() || frame->isFullScreen());
    return fromDesktop(restored ? frame->geometry() : frame->normalGeometry());
}

void setFrameRectangle(QWidget* frame, const IRectangle& rect)
{
    frame->setGeometry(toDesktop(rect));
}

} // namespace IWindowPlacement
