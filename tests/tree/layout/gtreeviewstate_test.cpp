/*
 * Tests the text form of GTreeViewState: a ":TREE" section with a zoom, a direction, and optional
 * #A, #D and #S limits stored as 16-bit values. Formatting leaves out unset limits, and parsing
 * finds the section anywhere in the text and stops at the next ':'. Zooms that are not numbers,
 * not finite, or outside the accepted range become 1.0, and both directions must ignore the C
 * locale's decimal separator.
 */
#include "tree/layout/gtreeviewstate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

TEST(GTreeViewState, DefaultsWriteTheShortSection)
{
    EXPECT_EQ(formatTreeViewState(GTreeViewState()), ":TREE ZOOM1 DIRV");
    GTreeViewState state;
    // The output is "ZOOM0.3", not the full binary expansion.
    state.zoom = 0.30000000000000004;  // what the slider's third tick computes
    state.vertical = false;
    state.ancestorLimit = 2;
    // -5 is written as the unsigned 16-bit 65531.
    state.descendantLimit = -5;
    state.siblingFlag = 0;
    EXPECT_EQ(formatTreeViewState(state), ":TREE ZOOM0.3 DIRH #A2 #D65531 #S0");
}

TEST(GTreeViewState, ReadsSectionsAsWritten)
{
    struct Case {
        const char* text;
        double zoom;
        bool vertical;
        std::int16_t ancestors;
        std::int16_t descendants;
        std::int16_t siblings;
    };
    const Case cases[] = {
        {":TREE ZOOM1 DIRV", 1.0, true, -1, -1, -1},
        {":TREE ZOOM0.5 DIRH #A2 #S0", 0.5, false, 2, -1, 0},
        {":TREE ZOOM3", 1.0, false, -1, -1, -1},                   // no DIR: horizontal
        {"LIST x :TREE ZOOM0.1 DIRV #D65531 :EVNT #A7", 0.1, true, -1, -5, -1},  // ends at the next ':'
        {":TREE ZOOM0.5 DIRX #A #D70000", 0.5, false, 0, 4464, -1},   // no digits 0, 16-bit wrap
        {":TREE ZOOM 0.25 #A 3 #A4", 0.25, false, 3, -1, -1},     // blanks as strtod, first key counts
        // Zooms that used to pass and divide by zero later.
        {":TREE ZOOMnan DIRV", 1.0, true, -1, -1, -1},
        {":TREE ZOOMinf DIRV", 1.0, true, -1, -1, -1},
        {":TREE ZOOM1e-300 DIRV", 1.0, true, -1, -1, -1},
        {":TREE ZOOM0.09 DIRV", 1.0, true, -1, -1, -1},
        {":TREE ZOOM-0.5 DIRV", 1.0, true, -1, -1, -1},
        {":TREE ZOOMabc DIRV", 1.0, true, -1, -1, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const auto state = parseTreeViewState(test.text);
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->zoom, test.zoom);
        EXPECT_EQ(state->vertical, test.vertical);
        EXPECT_EQ(state->ancestorLimit, test.ancestors);
        EXPECT_EQ(state->descendantLimit, test.descendants);
        EXPECT_EQ(state->siblingFlag, test.siblings);
    }
    // An empty text and a section other than :TREE both give no state.
    EXPECT_FALSE(parseTreeViewState("").has_value());
    EXPECT_FALSE(parseTreeViewState(":LIST ZOOM0.5 DIRH").has_value());
}

TEST(GTreeViewState, RoundTripsUnderAGermanLocale)
{
    // A German locale (when installed) must not turn the zoom into "0,5".
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // If the locale is not installed, setlocale fails and the test runs in the current locale.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    GTreeViewState state;
    state.zoom = 0.7;
    state.vertical = false;
    state.ancestorLimit = 3;
    state.siblingFlag = 1;
    const std::string text = formatTreeViewState(state);
    // The prefix checks that the section is found after other text.
    const auto back = parseTreeViewState("prefix " + text);
    // Restored before the assertions, so a failing ASSERT cannot leave the German locale for later
    // tests.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, ":TREE ZOOM0.7 DIRH #A3 #S1");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, state);
}

} // namespace
