#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One user-defined person field: its name and its type, which never changes once the field exists.
class GUserField {
public:
    // The kinds of GUserValue.
    static constexpr int yesNoType = 1;
    static constexpr int textType = 2;
    static constexpr int numberType = 3;
    static constexpr int dateType = 4;

    GUserField(std::string_view name, int type);

    const std::string& getName() const { return name; }
    void setName(std::string_view newName);
    int getType() const { return type; }

private:
    std::string name;
    std::uint8_t type;
};
