/*
 * Stores a user field's name, passed through cutAtNul both when the field is built and when it is
 * renamed.
 */
#include "database/guserfield.h"

#include "platform/utf8.h"

GUserField::GUserField(std::string_view name, int type) : name(cutAtNul(name)), type(std::uint8_t(type))
{
}

void GUserField::setName(std::string_view newName)
{
    name = cutAtNul(newName);
}
