/*
 * Builds the person names shown in menus and questions, cutting the menu labels through utf8Prefix
 * to menuLabelLength.
 */
#include "shell/personlabels.h"

#include "database/gperson.h"
#include "platform/iresourcelibrary.h"
#include "platform/utf8.h"

std::string cutMenuLabel(std::string_view text)
{
    return std::string(utf8Prefix(text, menuLabelLength));
}

std::string rememberedLabel(const GPerson* remembered)
{
    if (!remembered)
        return loadText(2210);
    std::string label = remembered->getCallName();
    label += ' ';
    label += remembered->getName();
    return cutMenuLabel(label);
}

std::string partnershipLabel(const GPerson& person, int partnership)
{
    // The two blanks are added before the cut, so a name of 29 or more bytes loses them.
    return cutMenuLabel(person.getPartnerName(partnership) + "  ");
}

std::string questionLabel(const GPerson& person)
{
    std::string label(person.getFirstName());
    label += ' ';
    label += person.getName();
    // Not cut, unlike the menu labels.
    return label;
}
