#include "platform/gui/screenplacement.h"

#include "platform/gui/iwindowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenPlacement {

QRect availableArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool meetsAnyScreen(const QRect& rect)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return screen->availableGeometry().intersects(rect); });
}

QRect fittedInto(QRect rect, const QRect& area)
{
    if (area.isEmpty())
        return rect;
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
    return rect;
}

void place(QWidget* frame, const IRectangle& saved, const IRectangle& fallback, const QWidget* screenOf)
{
    const bool useSaved = IWindowPlacement::isUsable(saved);
    if (!useSaved && !IWindowPlacement::isUsable(fallback))
        return;
    QRect rect = IWindowPlacement::toDesktop(useSaved ? saved : fallback);
    // A rectangle saved on a screen since unplugged would open the window where nobody sees it.
    if (!useSaved || !meetsAnyScreen(rect))
        rect = fittedInto(rect, availableArea(screenOf));
    frame->setGeometry(rect);
}

namespace {

void centreOn(QWidget& dialog, const QPoint& position, const QRect& area)
{
    QRect placed(QPoint(), dialog.frameGeometry().size());
    placed.moveCenter(position);
    dialog.move(fittedInto(placed, area).topLeft());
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
