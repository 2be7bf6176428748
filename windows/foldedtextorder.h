#pragma once

#include <string_view>

// The order of texts in the sorted lists: character by character in code-point order, with upper
// and lower case of a letter taken alike ("müller" and "Müller" compare equal). Texts are UTF-8; a
// byte that does not start a valid sequence stands for itself. Less than 0, 0 or greater than 0.
int compareFoldedText(std::string_view first, std::string_view second);
