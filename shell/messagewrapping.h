#pragma once

#include <functional>
#include <string>
#include <string_view>

// Breaks the text of a message box into lines no wider than `maxWidth`, as `widthOf` measures a
// line, so that the box need not wrap it. Lines break at blanks; a word that does not fit after
// the others starts a line of its own. A file name is broken only where it is wider than a line by
// itself, and then only after a '/': a name between two '/' stays whole, even when it alone is
// wider than a line. Line ends in the text stay.
std::string wrappedMessage(std::string_view text, const std::function<int(std::string_view)>& widthOf, int maxWidth);
