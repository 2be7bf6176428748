#include "platform/gui/iwindowplacement.h"

#include "platform/gui/desktopconnection.h"
#include "platform/gui/windowmanagerframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace IWindowPlacement {

namespace {

constexpr const char* bottomEdgeProperty = "orvanKeepsBottomEdge";

// The decorations of the last window the window manager framed.
QMargins lastMargins;

bool isFramed(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed();
}

bool isRestored(const QWidget* window)
{
    return !(window->isMaximized() || window->isMinimized() || window->isFullScreen());
}

// Puts a window's frame where it was placed, once, when the window manager has framed it: until
// then its decorations were a guess (a window manager may not say before it has framed the window,
// and may map the window before it frames it). Where the window manager says when it has framed a
// window (_NET_FRAME_EXTENTS), then; elsewhere at the window's first exposure.
class FrameCorrection : public QObject {
public:
    static constexpr const char* name = "orvanFrameCorrection";

    FrameCorrection(QWidget* window, const QRect& frame, const QMargins& guessed)
        : QObject(window), window(window), frame(frame), guessed(guessed)
    {
        setObjectName(name);
        DesktopConnection* desktop = DesktopConnection::instance();
        if (desktop && desktop->announces("_NET_FRAME_EXTENTS")) {
            window->createWinId();  // not winId(), which would make the owner's widgets native
            desktop->whenFramed(DesktopConnection::Window(window->internalWinId()), this,
                                [this](const QMargins& margins) { framed(margins); });
            return;
        }
        window->installEventFilter(this);
        watchHandle();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Show)
            watchHandle();
        else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed())
            framed(handle->frameMargins());
        return false;
    }

private:
    void watchHandle()
    {
        if (!handle && window->windowHandle()) {
            handle = window->windowHandle();
            handle->installEventFilter(this);
        }
    }

    void framed(const QMargins& margins)
    {
        lastMargins = margins;
        if (window && margins != guessed && isRestored(window))
            window->setGeometry(keptOnScreen(frame, margins).marginsRemoved(margins));
        deleteLater();
    }

    // The frame at the size the window can have inside it; where it grows past the edge of the
    // screen that held the whole placed frame, it moves back onto it.
    QRect keptOnScreen(const QRect& placed, const QMargins& margins) const
    {
        QRect client = placed.marginsRemoved(margins);
        client.setSize(client.size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
        QRect outer = client.marginsAdded(margins);
        if (window->property(bottomEdgeProperty).toBool())
            outer.moveBottom(placed.bottom());
        const QScreen* screen = window->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        if (!area.contains(placed))
            return outer;
        if (outer.right() > area.right())
            outer.moveRight(std::max(area.right(), area.left() + outer.width() - 1));
        if (outer.bottom() > area.bottom())
            outer.moveBottom(std::max(area.bottom(), area.top() + outer.height() - 1));
        return outer;
    }

    QPointer<QWidget> window;
    QPointer<QWindow> handle;
    QRect frame;
    QMargins guessed;
};

} // namespace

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

QMargins frameMargins(const QWidget* window)
{
    const QWidget* top = window->window();
    if (isFramed(top)) {
        lastMargins = top->windowHandle()->frameMargins();
        // Shown a moment ago: Qt may not know the decorations yet, which the window manager has told.
        if (lastMargins.isNull())
            lastMargins = WindowManagerFrame::toldMargins(top).value_or(lastMargins);
    } else if (const std::optional<QMargins> expected = WindowManagerFrame::expectedMargins(top)) {
        return *expected;
    } else if (const std::optional<QMargins> told = top->isVisible() ? WindowManagerFrame::toldMargins(top) : std::nullopt) {
        return *told;   // being framed, not shown yet
    }
    return lastMargins;
}

ISize frameSizeAround(const QWidget* window, const QSize& client)
{
    const QMargins margins = frameMargins(window);
    return {client.width() + margins.left() + margins.right(), client.height() + margins.top() + margins.bottom()};
}

void keepBottomEdge(QWidget* window)
{
    window->setProperty(bottomEdgeProperty, true);
}

IRectangle frameRectangle(const QWidget* frame)
{
    const QRect inner = isRestored(frame) ? frame->geometry() : frame->normalGeometry();
    return fromDesktop(inner.marginsAdded(frameMargins(frame)));
}

void setFrameRectangle(QWidget* frame, const IRectangle& rect)
{
    for (QObject* pending : frame->findChildren<QObject*>(FrameCorrection::name, Qt::FindDirectChildrenOnly))
        delete pending;
    const QRect outer = toDesktop(rect);
    const QMargins margins = frameMargins(frame);
    frame->setGeometry(outer.marginsRemoved(margins));
    if (!isFramed(frame))
        new FrameCorrection(frame, outer, margins);
}

} // namespace IWindowPlacement
