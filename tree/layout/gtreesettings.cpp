/*
 * Holds the tree's display settings in one process-wide struct behind a single mutex. Each setter
 * takes the lock, changes the struct and releases the lock. Only then does it call the registered
 * listener, which asks for a rebuild or a repaint. Getters copy values out under the same lock,
 * and values() copies the whole struct at once. loadTreeSettings and saveTreeSettings move the
 * colours, font, line style and detail bits between the struct and the profile.
 */
#include "tree/layout/gtreesettings.h"

#include "platform/iprofile.h"
#include "platform/settingranges.h"

#include <atomic>
#include <mutex>

namespace {

constexpr std::array<std::uint8_t, 5> defaultColors{0, 13, 13, 2, 13};
constexpr std::uint8_t detailMask = 7;

std::mutex settingsLock;
GTreeSettingsValues settings;  // guarded by settingsLock
// Atomic, so setListener and apply never take settingsLock, and a listener call made after
// unlocking can read the settings again.
std::atomic<GTreeSettingsListener*> listener{nullptr};

enum class Effect { rebuild, repaint };

// Listeners are told after the lock is released, so a rebuild can read the settings.
void apply(Effect effect)
{
    // The pointer is loaded once, so a listener removed meanwhile is either called once or not at
    // all.
    GTreeSettingsListener* const view = listener.load();
    if (!view)
        return;
    switch (effect) {
    case Effect::rebuild:
        view->treeSettingsNeedRebuild();
        break;
    case Effect::repaint:
        view->treeSettingsNeedRepaint();
        break;
    }
}

} // namespace

// An unknown which still releases the lock, asks for a rebuild and returns true.
bool GTreeSettings::setGenerationLimit(int which, std::int16_t value)
{
    {
        std::scoped_lock lock(settingsLock);
        switch (which) {
        case ancestorLimitValue:
            settings.ancestorLimit = value;
            break;
        case descendantLimitValue:
            settings.descendantLimit = value;
            break;
        case siblingFlagValue:
            settings.siblingFlag = value;
            break;
        default:
            break;
        }
    }
    apply(Effect::rebuild);
    return true;
}

std::uint16_t GTreeSettings::getGenerationLimit(int which)
{
    std::scoped_lock lock(settingsLock);
    switch (which) {
    case ancestorLimitValue:
        // The casts make a stored -1 arrive as 65535.
        return std::uint16_t(settings.ancestorLimit);
    case descendantLimitValue:
        return std::uint16_t(settings.descendantLimit);
    case siblingFlagValue:
        return std::uint16_t(settings.siblingFlag);
    case ancestorGenerationsValue:
        return std::uint16_t(settings.ancestorGenerations);
    case descendantGenerationsValue:
        return std::uint16_t(settings.descendantGenerations);
    default:
        return 0;
    }
}

// No listener call here, so storing the counts during a rebuild never asks for another rebuild.
void GTreeSettings::setGenerationCounts(std::int16_t ancestors, std::int16_t descendants)
{
    std::scoped_lock lock(settingsLock);
    settings.ancestorGenerations = ancestors;
    settings.descendantGenerations = descendants;
}

void GTreeSettings::resetGenerationLimits()
{
    std::scoped_lock lock(settingsLock);
    settings.ancestorLimit = -1;
    settings.descendantLimit = -1;
    settings.siblingFlag = -1;
}

bool GTreeSettings::setLineStyle(std::uint8_t style)
{
    {
        std::scoped_lock lock(settingsLock);
        // Only busLines is kept as it is; 0, 2 and any other value become fannedLines.
        settings.lineStyle = style == busLines ? busLines : fannedLines;
    }
    apply(Effect::repaint);
    return true;
}

std::uint8_t GTreeSettings::getLineStyle()
{
    std::scoped_lock lock(settingsLock);
    return settings.lineStyle;
}

bool GTreeSettings::setTreeFont(const GTreeFont& font)
{
    {
        std::scoped_lock lock(settingsLock);
        settings.font = font;
    }
    apply(Effect::rebuild);
    return true;
}

GTreeFont GTreeSettings::getTreeFont()
{
    std::scoped_lock lock(settingsLock);
    return settings.font;
}

bool GTreeSettings::setTreeColor(int which, std::uint8_t index)
{
    // Checked before locking, so an out-of-range which neither indexes the five-slot array nor
    // notifies.
    if (which < backgroundColor || which > textsColor)
        return false;
    {
        std::scoped_lock lock(settingsLock);
        settings.colors[std::size_t(which)] = index;
    }
    apply(Effect::repaint);
    return true;
}

bool GTreeSettings::resetTreeColors()
{
    // Goes through setTreeColor for each slot, so the listener hears five repaints and each slot
    // is locked on its own.
    for (int which = backgroundColor; which <= textsColor; ++which)
        setTreeColor(which, defaultColors[std::size_t(which)]);
    return true;
}

std::uint8_t GTreeSettings::getTreeColor(int which)
{
    std::scoped_lock lock(settingsLock);
    // Anything outside linesColor to textsColor reads slot backgroundColor, which keeps the index
    // inside the array.
    const bool known = which >= linesColor && which <= textsColor;
    return settings.colors[known ? std::size_t(which) : std::size_t(backgroundColor)];
}

bool GTreeSettings::setDetailFlags(std::uint8_t value, std::uint8_t mask)
{
    {
        std::scoped_lock lock(settingsLock);
        // Only the low three bits of mask clear anything. With detail 3, value 4 and mask 1: 3 &
        // ~1 = 2, then 2 | 4 = 6.
        settings.detail = std::uint8_t((settings.detail & ~(mask & detailMask)) | (value & detailMask));
    }
    apply(Effect::repaint);
    return true;
}

std::uint8_t GTreeSettings::getDetailFlags()
{
    std::scoped_lock lock(settingsLock);
    return settings.detail;
}

bool GTreeSettings::setVertical(std::uint8_t value)
{
    {
        std::scoped_lock lock(settingsLock);
        // Compares the raw byte with the stored flag as 0 or 1. Stored true and value 1 returns
        // false without a rebuild. Stored false and value 2 differs, stores false, rebuilds and
        // returns true.
        if (value == std::uint8_t(settings.vertical))
            return false;
        settings.vertical = value == 1;
    }
    apply(Effect::rebuild);
    return true;
}

std::uint8_t GTreeSettings::isVertical()
{
    std::scoped_lock lock(settingsLock);
    return settings.vertical ? 1 : 0;
}

GTreeViewState GTreeSettings::viewState(double zoom)
{
    std::scoped_lock lock(settingsLock);
    // The zoom is passed through as given; only the parser checks it with validZoom.
    return {zoom, settings.vertical, settings.ancestorLimit, settings.descendantLimit,
            settings.siblingFlag};
}

void GTreeSettings::applyViewState(const GTreeViewState& state)
{
    // Writes the four fields under the lock but tells no listener.
    std::scoped_lock lock(settingsLock);
    settings.vertical = state.vertical;
    settings.ancestorLimit = state.ancestorLimit;
    settings.descendantLimit = state.descendantLimit;
    settings.siblingFlag = state.siblingFlag;
}

GTreeSettingsValues GTreeSettings::values()
{
    std::scoped_lock lock(settingsLock);
    // One copy under one lock, so a caller never sees half of a concurrent change.
    return settings;
}

void GTreeSettings::restoreDefaults()
{
    std::scoped_lock lock(settingsLock);
    settings = GTreeSettingsValues();
}

void GTreeSettings::setListener(GTreeSettingsListener* view)
{
    listener.store(view);
}

void loadTreeSettings(IProfile& profile)
{
    profile.setDefaultApplicationName("GManTree");
    // Colours are clamped into the colour range by the profile, with the built-in default as the
    // fallback, and then pass through setTreeColor.
    const std::pair<const char*, int> colorKeys[] = {
        {"COLOR.BACK", GTreeSettings::backgroundColor},   {"COLOR.BOXES", GTreeSettings::boxesColor},
        {"COLOR.LINES", GTreeSettings::linesColor},       {"COLOR.EMPHASIS", GTreeSettings::emphasisColor},
        {"COLOR.TEXTS", GTreeSettings::textsColor}};
    for (const auto& [key, which] : colorKeys)
        GTreeSettings::setTreeColor(which, std::uint8_t(profile.integerInRange(key, SettingRange::lowestColour,
                                                                              SettingRange::highestColour,
                                                                              defaultColors[std::size_t(which)])));

    // A working font, taken over only once every font key has been read.
    GTreeFont font;
    font.vector = profile.integerWithKey("FONTVECTOR") != 0;
    font.fixedWidth = profile.integerWithKey("FONTNONPROP") != 0;
    font.faceName = profile.elementWithKey("FONTNAME");
    font.pointSize = int(profile.integerInRange("FONTSIZE", SettingRange::lowestPointSize,
                                                SettingRange::highestPointSize, GTreeFont().pointSize));
    font.bold = profile.integerWithKey("FONTBOLD") != 0;
    font.italic = profile.integerWithKey("FONTITALIC") != 0;
    GTreeSettings::setTreeFont(font);

    const GTreeSettingsValues defaults;
    GTreeSettings::setLineStyle(std::uint8_t(profile.integerInRange("LINE", GTreeSettings::fannedLines,
                                                                    GTreeSettings::busLines, defaults.lineStyle)));
    // A mask of 255 reduces to 7, so all three detail bits come from the profile value.
    GTreeSettings::setDetailFlags(std::uint8_t(profile.integerWithKey("DETAIL")), 255);   // the low three bits
}

void saveTreeSettings(IProfile& profile)
{
    // The values are copied first, so every key written comes from the same moment.
    const GTreeSettingsValues values = GTreeSettings::values();
    profile.setDefaultApplicationName("GManTree");
    profile.addOrReplaceElementWithKey("COLOR.BACK", values.colors[GTreeSettings::backgroundColor]);
    profile.addOrReplaceElementWithKey("COLOR.LINES", values.colors[GTreeSettings::linesColor]);
    profile.addOrReplaceElementWithKey("COLOR.BOXES", values.colors[GTreeSettings::boxesColor]);
    profile.addOrReplaceElementWithKey("COLOR.EMPHASIS", values.colors[GTreeSettings::emphasisColor]);
    profile.addOrReplaceElementWithKey("COLOR.TEXTS", values.colors[GTreeSettings::textsColor]);
    // The boolean font flags are written as different nonzero numbers; the loader's nonzero test
    // turns each back into true.
    profile.addOrReplaceElementWithKey("FONTVECTOR", values.font.vector ? 2 : 0);
    profile.addOrReplaceElementWithKey("FONTNONPROP", values.font.fixedWidth ? 4 : 0);
    profile.addOrReplaceElementWithKey("FONTNAME", values.font.faceName);
    profile.addOrReplaceElementWithKey("FONTSIZE", values.font.pointSize);
    profile.addOrReplaceElementWithKey("FONTBOLD", values.font.bold ? 32 : 0);
    profile.addOrReplaceElementWithKey("FONTITALIC", values.font.italic ? 1 : 0);
    profile.addOrReplaceElementWithKey("LINE", values.lineStyle);
    profile.addOrReplaceElementWithKey("DETAIL", values.detail);
}
