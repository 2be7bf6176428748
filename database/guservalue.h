#pragma once

#include "database/gdate.h"
#include "database/guserfield.h"

#include <cstdint>
#include <string_view>

// The value of one user-defined field of a person: a yes/no answer (field type 1), a text (2), a
// number (3) or a date (4), numbered as GUserField numbers the types. The type of the field
// definition with the same number (GMankind::userFieldType) says which one a person's value should
// be; a getter of another kind answers the empty value (neither answer, empty text, 0, unset date).
//
// A value is a small copy that owns nothing: a text value views its bytes. Given to
// GPerson::setUserValue, the text is copied into the person's texts (cut at a 0 byte, which a data
// file cannot hold inside a string); read from a person, it views the person's copy, valid until
// that value changes.
class GUserValue {
public:
    static GUserValue yesNo(std::uint8_t answer) { return {yesNoType, answer, {}}; }  // 1 yes, 2 no, 0 neither
    static GUserValue text(std::string_view text) { return {textType, 0, text}; }
    static GUserValue number(std::int32_t number) { return {numberType, std::uint32_t(number), {}}; }
    static GUserValue date(GDate date) { return {dateType, date.bits(), {}}; }

    int getType() const { return type; }
    int getAnswer() const { return type == yesNoType ? int(bits) : 0; }
    std::string_view getText() const { return type == textType ? characters : std::string_view(); }
    std::int32_t getNumber() const { return type == numberType ? std::int32_t(bits) : 0; }
    GDate getDate() const { return type == dateType ? GDate::fromBits(bits) : GDate(); }

private:
    static constexpr std::uint8_t yesNoType = GUserField::yesNoType;
    static constexpr std::uint8_t textType = GUserField::textType;
    static constexpr std::uint8_t numberType = GUserField::numberType;
    static constexpr std::uint8_t dateType = GUserField::dateType;

    GUserValue(std::uint8_t type, std::uint32_t bits, std::string_view characters)
        : type(type), bits(bits), characters(characters)
    {
    }

    std::uint8_t type;
    std::uint32_t bits;  // the answer, the number or the date's bits
    std::string_view characters;
};
