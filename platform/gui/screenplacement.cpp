#include "platform/gui/screenplacement.h"

#include "platform/gui/iwindowplacement.h"
#include "platform/windowfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ScreenPlacement {

namespace {

const QScreen* screenOf(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// What the window manager puts around `window`, or around `like` while the window has not been
// shown; nothing before any window of the program is shown (the main window at start-up).
WindowFit::FrameMargins marginsOf(const QWidget* window, const QWidget* like)
{
    for (const QWidget* candidate : {window, like}) {
        if (!candidate || !candidate->isVisible())
            continue;
        const QWidget* top = candidate->window();
        const QRect frame = top->frameGeometry();
        const QRect inner = top->geometry();
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    }
    return {};
}

} // namespace

QRect availableArea(const QWidget* window)
{
    const QScreen* screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

QRect fittedInto(const QRect& rect, const QRect& area)
{
    if (area.isEmpty())
        return rect;
    return IWindowPlacement::toDesktop(WindowFit::fittedInto(IWindowPlacement::fromDesktop(rect),
                                                             IWindowPlacement::fromDesktop(area), {}));
}

void place(QWidget* frame, const IRectangle& saved, const IRectangle& fallback, const QWidget* screenOf)
{
    const bool useSaved = IWindowPlacement::isUsable(saved);
    if (!useSaved && !IWindowPlacement::isUsable(fallback))
        return;
    std::vector<IRectangle> areas;
    std::size_t ownersArea = 0;
    const QScreen* ownersScreen = ScreenPlacement::screenOf(screenOf);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == ownersScreen)
            ownersArea = areas.size();
        areas.push_back(IWindowPlacement::fromDesktop(screen->availableGeometry()));
    }
    const WindowFit::FrameMargins margins = marginsOf(frame, screenOf);
    IRectangle rect;
    if (areas.empty())
        rect = useSaved ? saved : fallback;
    else if (useSaved)   // the screen it was left on, or the owner's when that screen is gone
        rect = WindowFit::reachableOn(saved, areas[WindowFit::areaOf(saved, areas, ownersArea)], margins);
    else
        rect = WindowFit::fittedInto(fallback, areas[ownersArea], margins);
    IWindowPlacement::setFrameRectangle(frame, rect);
}

namespace {

void centreOn(QWidget& dialog, const QPoint& position, const QRect& area)
{
    const QRect frame = dialog.frameGeometry();
    QRect placed(QPoint(), frame.size());
    placed.moveCenter(position);
    const QRect fitted = fittedInto(placed, area);
    dialog.move(fitted.topLeft());
    if (fitted.size() != frame.size())   // larger than the screen: the decorations keep their size
        dialog.resize(dialog.size() - (frame.size() - fitted.size()));
}

} // namespace

void centreOver(QWidget& dialog, const QWidget* owner)
{
    if (!owner)
        return;
    const QWidget* ownerWindow = owner->window();
    centreOn(dialog, ownerWindow->frameGeometry().center(), availableArea(ownerWindow));
}

void centreAt(QWidget& dialog, const QPoint& position)
{
    const QScreen* screen = QGuiApplication::screenAt(position);
    centreOn(dialog, position, screen ? screen->availableGeometry() : availableArea(nullptr));
}

} // namespace ScreenPlacement
