/*
 * Reads and writes the profile keys shared by the top-level windows (rectangle, font, switches,
 * column widths) and works out rectangles for placing a window relative to another or to the
 * screen. Each reader takes its keys in a fixed order and hands back a value only after every read
 * has returned. Values are range-checked by IProfile::integerInRange against the SettingRange
 * limits.
 */
#include "windows/frameplacement.h"

#include "platform/gui/iwindowplacement.h"
#include "platform/gui/screenplacement.h"
#include "platform/iprofile.h"
#include "platform/settingranges.h"

#include <QWidget>

namespace FramePlacement {

IRectangle readRectangle(const IProfile& profile, const std::string& application)
{
    // A coordinate outside the coordinate range comes back as the fallback 0.
    const auto coordinate = [&](const char* key) {
        return int(profile.integerInRange(key, application, SettingRange::lowestCoordinate,
                                          SettingRange::highestCoordinate, 0));
    };
    // Read in the reverse of the order writeRectangle writes them; the IRectangle is built only
    // after all four reads.
    const int maxY = coordinate("MAXY");
    const int maxX = coordinate("MAXX");
    const int minY = coordinate("MINY");
    const int minX = coordinate("MINX");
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
    // FONTSIZE is read only after FONTNAME; a size out of range falls back to the FontSetting
    // default, 8.
    const int size = int(profile.integerInRange("FONTSIZE", application, SettingRange::lowestPointSize,
                                                SettingRange::highestPointSize, FontSetting().pointSize));
    return {std::move(name), size};
}

void writeFont(IProfile& profile, const std::string& application, const FontSetting& font)
{
    profile.addOrReplaceElementWithKey("FONTNAME", font.name, application);
    profile.addOrReplaceElementWithKey("FONTSIZE", font.pointSize, application);
}

int readSwitch(const IProfile& profile, const std::string& application, const std::string& key, int fallback)
{
    // Limited to the switch range, with the caller's value as the fallback.
    return int(profile.integerInRange(key, application, SettingRange::lowestSwitch, SettingRange::highestSwitch, fallback));
}

namespace {

std::string columnKey(std::size_t index)
{
    // Index 0 gives "COL1", so profile keys count from 1.
    return "COL" + std::to_string(index + 1);
}

} // namespace

void readColumnWidths(const IProfile& profile, const std::string& application, std::span<int> widths)
{
    // Each entry is stored as soon as it is read. A read that throws part-way therefore leaves the
    // earlier entries updated and the later ones unchanged.
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = int(profile.integerInRange(columnKey(i), application, SettingRange::lowestWidth,
                                                        SettingRange::highestWidth, 0));
}

void writeColumnWidths(IProfile& profile, const std::string& application, std::span<const int> widths)
{
    for (std::size_t i = 0; i < widths.size(); ++i)
        profile.addOrReplaceElementWithKey(columnKey(i), widths[i], application);
}

IRectangle rightHalfOf(const IRectangle& window)
{
    // Integer division truncates toward zero: minX 0 and maxX 101 give 50, while minX -101 and
    // maxX 0 give -50.
    const int middle = (window.minX + window.maxX) / 2;
    return IRectangle(IPoint{middle, window.minY}, ISize{window.width() / 2, window.height()});
}

IRectangle mainWindowRectangle(const QWidget* mainWindow)
{
    if (mainWindow)
        return IWindowPlacement::frameRectangle(mainWindow);
    // With no main window, the screen's available area is converted from desktop coordinates; an
    // empty area gives an empty IRectangle.
    const QRect area = ScreenPlacement::availableArea(nullptr);
    return area.isEmpty() ? IRectangle() : IWindowPlacement::fromDesktop(area);
}

IRectangle centredOn(const IRectangle& around, ISize size)
{
    // Example: size 101 by 50 around centre (200, 100) gives the corner (200 - 50, 100 - 25) =
    // (150, 75).
    const IPoint centre = around.center();
    return IRectangle(IPoint{centre.x - size.width / 2, centre.y - size.height / 2}, size);
}

} // namespace FramePlacement
