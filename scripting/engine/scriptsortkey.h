#pragma once

#include <string_view>

class GFamily;
class GPerson;

// The key language of the script sorts. At each step the character at the reading position is a key
// letter, upper case for ascending and lower case for descending order:
//   B b / D d  birth / death date: with Y, M or D next, that part alone as a number (3 characters),
//              else the whole date (2 characters: the next one is skipped)
//   F f / N n  first names / surname, ignoring case (2 characters)
//   L l        life span: day number of death minus that of birth, unsigned (1 character)
//   P p        PID (1 character)
// for families M m (marriage date) and D d (divorce date), taken like the dates above. The first key
// in which two records differ decides; the end of the key, or a letter outside the table, makes them
// equal. A key may end inside a two- or three-character item: every step is bounds-checked.
// Both answer below 0, 0 or above 0; the order they give is a strict weak order.
int compareScriptPersons(const GPerson& a, const GPerson& b, std::string_view key);
int compareScriptFamilies(const GFamily& a, const GFamily& b, std::string_view key);

// Texts compared ignoring the case of ASCII and Latin-1 letters, byte by byte otherwise.
int compareIgnoringCase(std::string_view a, std::string_view b);
