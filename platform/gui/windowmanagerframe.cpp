#include "platform/gui/windowmanagerframe.h"

#include "platform/gui/desktopconnection.h"

#include <QVariant>
#include <QWidget>

namespace WindowManagerFrame {

namespace {

constexpr const char* askedProperty = "orvanFrameAskedFor";   // the window flags it was asked for
constexpr const char* answerProperty = "orvanExpectedFrame";

// A window manager answers within milliseconds; past this the window is placed without the answer.
constexpr auto answerTime = std::chrono::milliseconds(500);

std::optional<QMargins> ask(QWidget* widget)
{
    DesktopConnection* desktop = DesktopConnection::instance();
    if (!desktop || !desktop->announces("_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    // The native window, made now with its final type and decorations (its window flags), which
    // decide its frame. Not winId(): on a window that has none yet, it marks the window native, and
    // Qt then gives every widget of the window's parent (the owner's menu bar, its client area) an X
    // window too.
    widget->createWinId();
    return desktop->askFrameExtents(DesktopConnection::Window(widget->internalWinId()), answerTime);
}

} // namespace

std::optional<QMargins> expectedMargins(const QWidget* window)
{
    // Only an unmapped window may be asked about; a shown one is framed, or about to be.
    if (!window || !window->isWindow() || window->isVisible())
        return std::nullopt;
    // The window's properties keep the answer, which the window manager gives once per window and
    // kind of window: a window that changes its kind is asked again.
    auto* cache = const_cast<QWidget*>(window);
    const QVariant flags = QVariant::fromValue(int(window->windowFlags()));
    if (cache->property(askedProperty) != flags) {
        cache->setProperty(askedProperty, flags);
        const auto answer = ask(cache);
        cache->setProperty(answerProperty, answer ? QVariant::fromValue(*answer) : QVariant());
    }
    const QVariant answer = cache->property(answerProperty);
    return answer.isValid() ? std::optional<QMargins>(answer.value<QMargins>()) : std::nullopt;
}

std::optional<QMargins> toldMargins(const QWidget* window)
{
    DesktopConnection* desktop = DesktopConnection::instance();
    if (!desktop || !window || !window->isWindow() || !window->internalWinId() ||
        !desktop->announces("_NET_FRAME_EXTENTS"))
        return std::nullopt;
    return desktop->frameExtentsOf(DesktopConnection::Window(window->internalWinId()));
}

} // namespace WindowManagerFrame
