#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The order of texts in the sorted lists: character by character in code-point order, with upper
// and lower case of a letter taken alike ("müller" and "Müller" compare equal). Texts are UTF-8; a
// byte that does not start a valid sequence stands for itself. Less than 0, 0 or greater than 0.
int compareFoldedText(std::string_view first, std::string_view second);

// Appends the text's sort key: bytes that, compared with memcmp (a shorter key first), order texts
// exactly as compareFoldedText does, so that a sort can fold each text once instead of in every
// comparison. The key ends with a 0 byte, below every character, so that keys of several columns
// can follow one another.
void appendFoldedTextKey(std::string& key, std::string_view text);

// Appends a number's sort key: its bytes, most significant first.
inline void appendNumberKey(std::string& key, std::uint32_t number)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        key.push_back(char(number >> shift & 0xFF));
}
