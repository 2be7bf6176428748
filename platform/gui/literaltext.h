#pragma once

#include <QString>

// Names that come from data (a person's name, a file name, a script's title) shown by Qt widgets
// exactly as they are. Qt reads marks in some widget texts: '&' before a letter in a menu item, a
// button, a check box, a tab or a group-box title makes it a keyboard shortcut, and "[*]" in a
// window title stands for the modified mark.

// For menu items, buttons, check boxes, tabs and group-box titles: every '&' doubled.
QString literalText(const QString& text);
// For window titles: every "[*]" doubled.
QString literalWindowTitle(const QString& text);
