/*
 * Tests GTreeSettings, a static store of tree-view settings that tells one registered
 * GTreeSettingsListener whether a change needs a rebuild or only a repaint. The fixture resets the
 * store and attaches RecordingView, whose counters show each request, and afterwards detaches it
 * and resets the store again, so no test sees another's values. The cases cover what each setter
 * stores and returns, generation limits read back as unsigned 16-bit, the view-state text, and the
 * profile section "GManTree": the full round trip, a load that stops at a missing key, and values
 * out of range that are not taken.
 */
#include "tree/layout/gtreesettings.h"

#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Counts what the settings ask of the tree view.
class RecordingView : public GTreeSettingsListener {
public:
    int rebuilds = 0;
    int repaints = 0;
    void treeSettingsNeedRebuild() override { ++rebuilds; }
    void treeSettingsNeedRepaint() override { ++repaints; }
};

class GTreeSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Defaults come first and the view is attached second, so each test starts from default
        // values with both counters at zero.
        GTreeSettings::restoreDefaults();
        GTreeSettings::setListener(&view);
    }
    void TearDown() override
    {
        // The store is static and would otherwise keep a pointer to view after the fixture is
        // destroyed.
        GTreeSettings::setListener(nullptr);
        GTreeSettings::restoreDefaults();
    }

    RecordingView view;
};

TEST_F(GTreeSettingsTest, SettersStoreTheOddValuesAsDocumentedAndTellTheView)
{
    // The default is vertical (1), so setting 1 changes nothing and returns false.
    EXPECT_FALSE(GTreeSettings::setVertical(1));  // unchanged: nothing happens
    EXPECT_EQ(view.rebuilds, 0);
    // 7 is accepted but reads back as 0.
    EXPECT_TRUE(GTreeSettings::setVertical(7));
    EXPECT_EQ(GTreeSettings::isVertical(), 0);
    EXPECT_EQ(view.rebuilds, 1);

    EXPECT_TRUE(GTreeSettings::setLineStyle(2));
    EXPECT_EQ(GTreeSettings::getLineStyle(), GTreeSettings::fannedLines);
    EXPECT_EQ(view.repaints, 1);

    // Only indexes 0 to 4 exist; index 5 is refused and nothing is repainted.
    EXPECT_FALSE(GTreeSettings::setTreeColor(5, 7));
    EXPECT_EQ(view.repaints, 1);
    EXPECT_TRUE(GTreeSettings::setTreeColor(GTreeSettings::emphasisColor, 7));
    EXPECT_EQ(GTreeSettings::getTreeColor(3), 7);
    EXPECT_EQ(GTreeSettings::getTreeColor(9), GTreeSettings::getTreeColor(0));  // others: background
    EXPECT_TRUE(GTreeSettings::resetTreeColors());
    // From 2 repaints to 7: the reset asked for one repaint per colour.
    EXPECT_EQ(view.repaints, 7);
    EXPECT_EQ(GTreeSettings::values().colors, (std::array<std::uint8_t, 5>{0, 13, 13, 2, 13}));

    // The first argument sets bits and the second clears them: the default 3 with bit 1 cleared
    // gives 2, and then bit 4 set gives 6.
    GTreeSettings::setDetailFlags(0, GTreeSettings::detailGivenNames);  // a box cleared
    EXPECT_EQ(GTreeSettings::getDetailFlags(), 2);
    GTreeSettings::setDetailFlags(GTreeSettings::detailSheet, 0);       // a box ticked
    EXPECT_EQ(GTreeSettings::getDetailFlags(), 6);
    // The result is 7, not 0, so clearing happens before setting, and the value is masked to three
    // bits.
    GTreeSettings::setDetailFlags(0xFF, 0xFF);                          // only three bits exist
    EXPECT_EQ(GTreeSettings::getDetailFlags(), 7);

    GTreeFont font;
    font.faceName = "Courier";
    EXPECT_TRUE(GTreeSettings::setTreeFont(font));
    EXPECT_EQ(GTreeSettings::getTreeFont(), font);
    // A new font needs a rebuild; this is the second rebuild after setVertical(7).
    EXPECT_EQ(view.rebuilds, 2);
}

TEST_F(GTreeSettingsTest, GenerationValuesArriveAsUnsigned16Bit)
{
    // The default limit -1 reads as 65535.
    EXPECT_EQ(GTreeSettings::getGenerationLimit(0), 65535);  // -1
    GTreeSettings::setGenerationLimit(0, 3);
    GTreeSettings::setGenerationLimit(2, 0);
    // Index 7 is out of range; the call still returns true and counts the third rebuild.
    EXPECT_TRUE(GTreeSettings::setGenerationLimit(7, 9));  // stores nothing, still rebuilds
    EXPECT_EQ(view.rebuilds, 3);
    // Generation counts fill indexes 3 and 4; an index past them reads as 0.
    GTreeSettings::setGenerationCounts(4, 2);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(0), 3);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(1), 65535);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(2), 0);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(3), 4);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(4), 2);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(5), 0);

    GTreeSettings::resetGenerationLimits();
    EXPECT_EQ(GTreeSettings::getGenerationLimit(0), 65535);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(2), 65535);
}

TEST_F(GTreeSettingsTest, ViewStateCarriesOrientationLimitsAndZoomWithoutRebuilding)
{
    GTreeSettings::setGenerationLimit(1, 2);
    const int rebuilds = view.rebuilds;
    // Index 1 is the descendant limit (#D); unset limits are left out of the text.
    EXPECT_EQ(formatTreeViewState(GTreeSettings::viewState(0.5)), ":TREE ZOOM0.5 DIRV #D2");

    // Applying the state sets #A to index 0 and #S to index 2, and resets index 1 to -1 because
    // the text leaves #D out; no rebuild is requested.
    GTreeSettings::applyViewState(*parseTreeViewState(":TREE ZOOM0.5 DIRH #A2 #S0"));
    EXPECT_EQ(GTreeSettings::isVertical(), 0);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(0), 2);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(1), 65535);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(2), 0);
    EXPECT_EQ(view.rebuilds, rebuilds);
}

TEST_F(GTreeSettingsTest, ProfileRoundTripsEverySetting)
{
    GTreeSettings::setTreeColor(GTreeSettings::backgroundColor, 15);
    GTreeSettings::setTreeColor(GTreeSettings::linesColor, 1);
    GTreeSettings::setTreeColor(GTreeSettings::boxesColor, 4);
    GTreeSettings::setLineStyle(GTreeSettings::fannedLines);
    // Clearing all three bits and then setting 5 leaves 5.
    GTreeSettings::setDetailFlags(5, 7);
    GTreeFont font{"Helvetica", 14, false, true, true, true};
    GTreeSettings::setTreeFont(font);
    const GTreeSettingsValues saved = GTreeSettings::values();

    TemporaryFolder folder;
    {
        // The inner scope flushes and destroys this profile before the second one opens the same
        // file.
        IProfile profile((folder / "ORVAN.INI").string());
        saveTreeSettings(profile);
        EXPECT_EQ(profile.keys("GManTree"),
                  (std::vector<std::string>{"COLOR.BACK", "COLOR.LINES", "COLOR.BOXES", "COLOR.EMPHASIS",
                                            "COLOR.TEXTS", "FONTVECTOR", "FONTNONPROP", "FONTNAME", "FONTSIZE",
                                            "FONTBOLD", "FONTITALIC", "LINE", "DETAIL"}));
        // True font flags are written as 4 and 32, not as 1.
        EXPECT_EQ(profile.integerWithKey("FONTNONPROP", "GManTree"), 4);
        EXPECT_EQ(profile.integerWithKey("FONTBOLD", "GManTree"), 32);
        profile.flush();
    }
    // Back to defaults, so the final comparison proves that the load restored every value.
    GTreeSettings::restoreDefaults();
    IProfile profile((folder / "ORVAN.INI").string());
    loadTreeSettings(profile);
    EXPECT_EQ(GTreeSettings::values(), saved);
}

TEST_F(GTreeSettingsTest, LoaderStopsAtTheFirstMissingKey)
{
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    profile.setDefaultApplicationName("GManTree");
    const char* const keys[] = {"COLOR.BACK", "COLOR.BOXES", "COLOR.LINES", "COLOR.EMPHASIS", "COLOR.TEXTS",
                                "FONTVECTOR", "FONTNONPROP"};
    for (const char* key : keys)
        profile.addOrReplaceElementWithKey(key, 7);
    profile.addOrReplaceElementWithKey("FONTNAME", "Courier");
    profile.addOrReplaceElementWithKey("LINE", 0);
    profile.addOrReplaceElementWithKey("DETAIL", 0xF9);  // FONTSIZE and the rest are missing

    // Loading stops at FONTSIZE: the colours before it are taken, while the font, LINE and DETAIL
    // keep their defaults.
    EXPECT_THROW(loadTreeSettings(profile), IException);
    const GTreeSettingsValues values = GTreeSettings::values();
    EXPECT_EQ(values.colors, (std::array<std::uint8_t, 5>{7, 7, 7, 7, 7}));
    EXPECT_EQ(values.font, GTreeFont());  // Times New Roman 10: the font is taken whole or not at all
    EXPECT_EQ(values.lineStyle, GTreeSettings::busLines);
    EXPECT_EQ(values.detail, 3);

    profile.addOrReplaceElementWithKey("FONTSIZE", 12);
    profile.addOrReplaceElementWithKey("FONTBOLD", 0);
    profile.addOrReplaceElementWithKey("FONTITALIC", 0);
    loadTreeSettings(profile);
    // 0xF9 & 7 = 1.
    EXPECT_EQ(GTreeSettings::getDetailFlags(), 1);  // the low three bits of the stored value
    // A stored 0 reads back as fannedLines.
    EXPECT_EQ(GTreeSettings::getLineStyle(), GTreeSettings::fannedLines);
    EXPECT_EQ(GTreeSettings::getTreeFont(), (GTreeFont{"Courier", 12, true, true, false, false}));
}

// A damaged or hand-edited profile: values out of range are not taken, and so not written back.
TEST_F(GTreeSettingsTest, ValuesOutOfRangeKeepTheirDefaults)
{
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    profile.setDefaultApplicationName("GManTree");
    const std::pair<const char*, long> keys[] = {
        {"COLOR.BACK", -5},     {"COLOR.BOXES", 16},   {"COLOR.LINES", 7},  {"COLOR.EMPHASIS", 300},
        {"COLOR.TEXTS", 15},    {"FONTVECTOR", 0},     {"FONTNONPROP", 0},  {"FONTSIZE", 99999},
        {"FONTBOLD", 0},        {"FONTITALIC", 0},     {"LINE", 7},         {"DETAIL", 2}};
    for (const auto& [key, value] : keys)
        profile.addOrReplaceElementWithKey(key, value);
    profile.addOrReplaceElementWithKey("FONTNAME", "Courier");
    loadTreeSettings(profile);
    const GTreeSettingsValues values = GTreeSettings::values();
    // Indexed background, lines, boxes, emphasis, texts.
    EXPECT_EQ(values.colors, (std::array<std::uint8_t, 5>{0, 7, 13, 2, 15}));
    // 99999 is refused, and the default size 10 remains.
    EXPECT_EQ(values.font.pointSize, 10);
    EXPECT_EQ(values.font.faceName, "Courier");
    EXPECT_EQ(values.lineStyle, GTreeSettings::busLines);
    EXPECT_EQ(values.detail, 2);

    // Saving writes the kept defaults back, not the refused values.
    saveTreeSettings(profile);
    EXPECT_EQ(profile.integerWithKey("COLOR.BACK"), 0);
    EXPECT_EQ(profile.integerWithKey("FONTSIZE"), 10);
}

} // namespace
