#pragma once

class QWidget;

// Escape closes the window, unless a drop-down list or a pop-up menu is open over it: then the
// key closes only that. On X a pop-up holds the keyboard but the window keeps the input focus, so a
// plain window shortcut would see the key first and close the window under the open list.
void closeOnEscape(QWidget& window);
