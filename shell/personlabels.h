#pragma once

#include <string>
#include <string_view>

class GPerson;

// Menu labels are cut to their first 29 characters (never inside a UTF-8 character).
constexpr std::size_t menuLabelLength = 29;
std::string cutMenuLabel(std::string_view text);

// The remembered person's menu label: call name, blank, surname, cut; text 2210 when nobody is
// remembered.
std::string rememberedLabel(const GPerson* remembered);

// A partnership's menu label: the other partner's name and two blanks, cut.
std::string partnershipLabel(const GPerson& person, int partnership);

// How questions name a person: the first names as stored (call-name mark included), a blank and
// the surname.
std::string questionLabel(const GPerson& person);
