#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The tree's section of the per-file view state that a data file carries: zoom, orientation,
// generation limits and sibling mode, as the text ":TREE ZOOM1 DIRV #A2 #D65535 #S0".
// Numbers are written and read without the locale, so a German locale never writes "ZOOM0,5".
struct GTreeViewState {
    static constexpr double minimumZoom = 0.1;  // the zoom slider's range
    static constexpr double maximumZoom = 1.0;

    double zoom = 1.0;
    bool vertical = true;
    std::int16_t ancestorLimit = -1;    // -1: unlimited (not written)
    std::int16_t descendantLimit = -1;  // -1: unlimited (not written)
    std::int16_t siblingFlag = -1;      // -1: unset (not written), 0 off, anything else on

    friend bool operator==(const GTreeViewState&, const GTreeViewState&) = default;

    // The zoom a file may hold: a finite value within the slider's range, anything else 1.0.
    static double validZoom(double zoom);
};

// ":TREE", " ZOOM" with the zoom in the shortest of 15 significant digits, " DIR" with V or H,
// then " #A", " #D", " #S" for each value that is not -1, as an unsigned 16-bit number (-5 is
// written 65531 and reads back as -5).
std::string formatTreeViewState(const GTreeViewState& state);

// The section that starts at the first ":TREE" of the text and runs to the next ':'. None when the
// text has no ":TREE" (the tree keeps all its values then). Keys are plain substrings, the first
// occurrence counting: no "DIR" means horizontal, a missing limit means -1, an unreadable zoom or
// one outside [0.1, 1.0] means 1.0, a limit without digits means 0; limits wrap into 16 bits.
std::optional<GTreeViewState> parseTreeViewState(std::string_view text);
