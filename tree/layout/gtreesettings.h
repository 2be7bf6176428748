#pragma once

#include "tree/layout/gtreefont.h"
#include "tree/layout/gtreeviewstate.h"

#include <array>
#include <cstdint>

class IProfile;

// Told by the settings when a change needs the chart laid out again or only drawn again. The tree
// view registers itself; the calls come on the thread that made the change, outside the settings'
// lock, so the handler may read the settings.
class GTreeSettingsListener {
public:
    virtual void treeSettingsNeedRebuild() = 0;
    virtual void treeSettingsNeedRepaint() = 0;

protected:
    ~GTreeSettingsListener() = default;
};

// Every setting at one moment, read under the lock in one go: what a layout or a paint works from.
struct GTreeSettingsValues {
    std::uint8_t detail = 3;
    std::uint8_t lineStyle = 1;
    bool vertical = true;
    std::int16_t ancestorLimit = -1;
    std::int16_t descendantLimit = -1;
    std::int16_t siblingFlag = -1;
    std::array<std::uint8_t, 5> colors{0, 13, 13, 2, 13};  // indexed by GTreeSettings::backgroundColor...
    GTreeFont font;
    std::int16_t ancestorGenerations = 0;
    std::int16_t descendantGenerations = 0;

    friend bool operator==(const GTreeSettingsValues&, const GTreeSettingsValues&) = default;
};

// The look of the tree, process-wide: detail bits, line style, orientation, colours and font (kept
// in the profile), and the generation limits and sibling flag (kept per data file in the view
// state). The tree view derives from this class, so its operations read as GManTree::setVertical.
// Every setter applies its change at once through the registered listener: a rebuild for what
// moves boxes, a repaint for what only changes their look. Any thread may call; one lock guards
// the values.
class GTreeSettings {
public:
    // Detail bits.
    static constexpr std::uint8_t detailGivenNames = 1;
    static constexpr std::uint8_t detailDates = 2;
    static constexpr std::uint8_t detailSheet = 4;
    // Line styles.
    static constexpr std::uint8_t fannedLines = 0;
    static constexpr std::uint8_t busLines = 1;
    // Which colour (an index into the 16 standard colours).
    static constexpr int backgroundColor = 0;
    static constexpr int linesColor = 1;
    static constexpr int boxesColor = 2;
    static constexpr int emphasisColor = 3;
    static constexpr int textsColor = 4;
    // Which generation value.
    static constexpr int ancestorLimitValue = 0;
    static constexpr int descendantLimitValue = 1;
    static constexpr int siblingFlagValue = 2;
    static constexpr int ancestorGenerationsValue = 3;
    static constexpr int descendantGenerationsValue = 4;

    // 0 the ancestor limit, 1 the descendant limit, 2 the sibling flag (-1 unlimited or unset);
    // another `which` stores nothing. Rebuilds in every case.
    static bool setGenerationLimit(int which, std::int16_t value);
    // 0 to 4 as above plus the generation counts of the last rebuild, as unsigned 16-bit values
    // (-1 arrives as 65535); another `which` gives 0.
    static std::uint16_t getGenerationLimit(int which);
    // Stored by the rebuild; nothing is repainted.
    static void setGenerationCounts(std::int16_t ancestors, std::int16_t descendants);
    // The tree view's construction: limits and sibling flag back to -1, nothing rebuilt.
    static void resetGenerationLimits();

    // 0 and 1 are stored as they are, anything else as 0 (fanned lines). Repaints.
    static bool setLineStyle(std::uint8_t style);
    static std::uint8_t getLineStyle();

    // Rebuilds, since the font sizes the boxes.
    static bool setTreeFont(const GTreeFont& font);
    static GTreeFont getTreeFont();

    // 0 background, 1 lines, 2 boxes, 3 emphasis, 4 texts: stores and repaints; another `which`
    // changes nothing and answers false.
    static bool setTreeColor(int which, std::uint8_t index);
    // Back to background white, lines, boxes and texts dark cyan, emphasis red; repaints.
    static bool resetTreeColors();
    // 1 to 4 as above; 0 and any other value give the background.
    static std::uint8_t getTreeColor(int which);

    // detail := (detail AND NOT (mask AND 7)) OR (value AND 7); repaints.
    static bool setDetailFlags(std::uint8_t value, std::uint8_t mask);
    static std::uint8_t getDetailFlags();

    // False, and nothing happens, when the value equals the stored flag; otherwise stores 1 for 1
    // and 0 for anything else, then rebuilds.
    static bool setVertical(std::uint8_t value);
    static std::uint8_t isVertical();

    // The view-state section with the tree view's zoom, and taking one over (no rebuild: the
    // database reloads the persons right after, and the tree view rebuilds then).
    static GTreeViewState viewState(double zoom);
    static void applyViewState(const GTreeViewState& state);

    static GTreeSettingsValues values();
    // Every value back to its built-in default, without telling the listener (start of a test).
    static void restoreDefaults();

    // The tree view, or null. Not owned.
    static void setListener(GTreeSettingsListener* listener);
};

// The profile application "GManTree": colours, font, line style and detail. The loader stops at the
// first missing key with the IException that IProfile raises: what was read stays, the rest keeps
// its default (the font is taken only after all six font keys were read). No rebuild, no repaint.
void loadTreeSettings(IProfile& profile);
void saveTreeSettings(IProfile& profile);
