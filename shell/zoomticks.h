#pragma once

// The zoom slider's ten ticks stand for the zoom factors 0.1, 0.2, ... 1.0.
constexpr int zoomTickCount = 10;

double zoomForTick(int tick);

// The tick that shows a zoom factor: ceil(zoom * 10) - 1, limited to 0..9. A small tolerance lets
// every factor the slider itself produced (tick / 10 + 0.1, not exact in binary) map back to its
// own tick: 0.30000000000000004 is tick 2, not 3.
int tickForZoom(double zoom);
