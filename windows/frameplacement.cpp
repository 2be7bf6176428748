#include "windows/frameplacement.h"

#include "platform/gui/iwindowplacement.h"
#include "platform/gui/screenplacement.h"
#include "platform/iprofile.h"

#include <QWidget>

namespace FramePlacement {

IRectangle readRectangle(const IProfile& profile, const std::string& application)
{
    const int maxY = int(profile.integerWithKey("MAXY", application));
    const int maxX = int(profile.integerWithKey("MAXX", application));
    const int minY = int(profile.integerWithKey("MINY", application));
    const int minX = int(profile.integerWithKey("MINX", application));
    return IRectangle(minX, minY, maxX, maxY);
}

void writeRectangle(IProfile& profile, const std::string& application, const IRectangle& rectangle)
{
    profile.addOrReplaceElementWithKey("MINX", rectangle.minX, application);
    profile.addOrReplaceElementWithKey("MINY", rectangle.minY, application);
    profile.addOrReplaceElementWithKey("MAXX", rectangle.maxX, application);
    profile.addOrReplaceElementWithKey("MAXY", rectangle.maxY, application);
}

FontSetting readFont(const IProfile& profile, const std::string& application)
{
    std::string name = profile.elementWithKey("FONTNAME", application);
    const int size = int(profile.integerWithKey("FONTSIZE", application));
    return {std::move(name), size};
}

void writeFont(IProfile& profile, const std::string& application, const FontSetting& font)
{
    profile.addOrReplaceElementWithKey("FONTNAME", font.name, application);
    profile.addOrReplaceElementWithKey("FONTSIZE", font.pointSize, application);
}

IRectangle rightHalfOf(const IRectangle& window)
{
    const int middle = (window.minX + window.maxX) / 2;
    return IRectangle(IPoint{middle, window.minY}, ISize{window.width() / 2, window.height()});
}

IRectangle mainWindowRectangle(const QWidget* mainWindow)
{
    if (mainWindow)
        return IWindowPlacement::frameRectangle(mainWindow);
    const QRect area = ScreenPlacement::availableArea(nullptr);
    return area.isEmpty() ? IRectangle() : IWindowPlacement::fromDesktop(area);
}

IRectangle centredOn(const IRectangle& around, ISize size)
{
    const IPoint centre = around.center();
    return IRectangle(IPoint{centre.x - size.width / 2, centre.y - size.height / 2}, size);
}

} // namespace FramePlacement

void FramePlacement::setOwner(QWidget* frame, QWidget* owner)
{
    if (frame->parentWidget() == owner)
        return;
    // Re-parenting hides a window and forgets its place: put both back.
    const QRect place = frame->geometry();
    const Qt::WindowStates state = frame->windowState();
    const bool shown = frame->isVisible();
    frame->setParent(owner, frame->windowFlags() | Qt::Window);
    frame->setGeometry(place);
    frame->setWindowState(state);
    if (shown)
        frame->show();
}
