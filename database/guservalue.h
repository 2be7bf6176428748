#pragma once

#include "database/gdate.h"

#include <cstdint>
#include <string>
#include <string_view>

// The value of one user-defined field of a person. A value does not record its kind: the type of
// the field definition with the same number (GMankind::userFieldType) tells which kind it is.
class GUserValue {
public:
    virtual ~GUserValue() = default;
};

// Field type 1. The answer: 1 yes, 2 no, 0 neither.
class GUserYesNoValue : public GUserValue {
public:
    explicit GUserYesNoValue(std::uint8_t answer) : answer(answer) {}
    int getAnswer() const { return answer; }

private:
    std::uint8_t answer;
};

// Field type 2. The text is cut at a 0 byte, which a data file cannot hold inside a string.
class GUserTextValue : public GUserValue {
public:
    explicit GUserTextValue(std::string_view text);
    std::string_view getText() const { return text; }

private:
    std::string text;
};

// Field type 3.
class GUserNumberValue : public GUserValue {
public:
    explicit GUserNumberValue(std::int32_t number) : number(number) {}
    std::int32_t getNumber() const { return number; }

private:
    std::int32_t number;
};

// Field type 4.
class GUserDateValue : public GUserValue {
public:
    explicit GUserDateValue(GDate date) : date(date) {}
    GDate getDate() const { return date; }

private:
    GDate date;
};
