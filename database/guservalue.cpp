/*
 * Builds a text value, whose view holds the given text after cutAtNul.
 */
#include "database/guservalue.h"

#include "platform/utf8.h"

GUserTextValue::GUserTextValue(std::string_view text) : text(cutAtNul(text))
{
}
