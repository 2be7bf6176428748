#pragma once

#include <string>

// The font of the tree's box texts, described by name and attributes so that the settings, the
// profile and the layout need no display. The drawing code turns it into a real font. The vector
// flag has no meaning on this platform; it is kept only so that the profile round-trips.
struct GTreeFont {
    std::string faceName = "Times New Roman";
    int pointSize = 10;
    bool vector = true;
    bool fixedWidth = false;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const GTreeFont&, const GTreeFont&) = default;
};
