#pragma once

class QWidget;

// How many layouts and repaints a window asks for while nothing happens to it: shown, settled over
// a few rounds of the event loop, then counted over twenty more. A window at rest asks for none; a
// layout or repaint that sets itself off again asks in every round. -1 when it did not show.
int requestsAtRest(QWidget& window);

// Rounds of the event loop that the count covers: a loop asks at least this often.
inline constexpr int restingRounds = 20;
