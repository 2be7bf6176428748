#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// A scaled or zoomed coordinate as whole chart units or pixels: truncated toward zero and kept
// within int, so that no zoom or printer scale, however odd, overflows.
inline int truncatedToInt(double value)
{
    const double limit = double(std::numeric_limits<int>::max());
    return int(std::clamp(std::trunc(value), -limit, limit));
}
