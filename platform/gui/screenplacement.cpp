#include "platform/gui/screenplacement.h"

#include "platform/gui/iwindowplacement.h"
#include "platform/windowfit.h"

#include <QGuiApplication>
#include <QLayout>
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

// The size the window will really have when given `size` for its frame: no smaller than its minimum
// size (its layout's, once that has been worked out) and no larger than its maximum, decorations
// added. The window keeps its top-left corner when it grows, as a window does.
IRectangle withRealSize(QWidget* frame, const IRectangle& rect)
{
    frame->ensurePolished();
    if (QLayout* layout = frame->layout())
        layout->activate();
    const QMargins margins = IWindowPlacement::frameMargins(frame);
    const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize client = (QSize(rect.width(), rect.height()) - decorations)
                             .expandedTo(frame->minimumSize())
                             .boundedTo(frame->maximumSize());
    const QSize size = client + decorations;
    return IRectangle(IPoint{rect.minX, rect.maxY - size.height()}, ISize{size.width(), size.height()});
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
    // The rectangles are frames already: nothing to add around them.
    IRectangle rect = withRealSize(frame, useSaved ? saved : fallback);
    if (!areas.empty() && useSaved)   // the screen it was left on, or the owner's when that one is gone
        rect = WindowFit::reachableOn(rect, areas[WindowFit::areaOf(rect, areas, ownersArea)], {});
    else if (!areas.empty())
        rect = WindowFit::fittedInto(rect, areas[ownersArea], {});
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
