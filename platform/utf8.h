#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text in memory and in the files we write is UTF-8. Older data files hold code page 850 bytes; a
// string read from a file that is not valid UTF-8 is taken as code page 850 and converted.

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view text);

// Every byte as the code page 850 character it stands for, in UTF-8.
std::string cp850ToUtf8(std::string_view bytes);

// The text as it is when it is valid UTF-8, else converted from code page 850.
std::string utf8FromStoredBytes(std::string_view bytes);

// The number of characters (code points) of a UTF-8 text; a stray byte counts as one character.
std::size_t utf8Length(std::string_view text);

// The first `characters` characters of the text, never ending inside a multi-byte sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t characters);

// The text up to, not including, its first 0 byte: a 0 byte would end a string in the data file.
std::string_view cutAtNul(std::string_view text);
