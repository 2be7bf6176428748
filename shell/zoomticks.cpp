/*
 * Converts between slider ticks and zoom factors, keeping every factor inside the slider's tick
 * range.
 */
#include "shell/zoomticks.h"

#include <algorithm>
#include <cmath>

double zoomForTick(int tick)
{
    return tick / 10.0 + 0.1;
}

int tickForZoom(double zoom)
{
    // NaN and infinite factors show as the top tick.
    if (!std::isfinite(zoom))
        return zoomTickCount - 1;
    constexpr double tolerance = 1e-9;
    const double tick = std::ceil(zoom * 10.0 - tolerance) - 1.0;
    return int(std::clamp(tick, 0.0, double(zoomTickCount - 1)));
}
