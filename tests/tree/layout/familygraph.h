#pragma once

#include "database/gfamily.h"
#include "database/gperson.h"

#include <memory>
#include <string>
#include <vector>

// A small family graph for the layout tests, built directly from records (no database), so that
// tests can also build what the database would refuse, such as a person who is its own ancestor.
class FamilyGraph {
public:
    GPerson* person(const std::string& name, std::uint8_t sex = GPerson::sexUnknown)
    {
        persons.push_back(std::make_unique<GPerson>(name));
        persons.back()->setSex(sex);
        return persons.back().get();
    }
    // A partnership; it comes last in both partners' lists.
    GFamily* couple(GPerson* first, GPerson* second)
    {
        families.push_back(std::make_unique<GFamily>(first, second));
        return families.back().get();
    }
    GPerson* child(GFamily* family, const std::string& name, std::uint8_t sex = GPerson::sexUnknown)
    {
        GPerson* born = person(name, sex);
        family->addChild(born);
        return born;
    }
    // Father and mother of an existing person.
    GFamily* parents(GPerson* person, GPerson* father, GPerson* mother)
    {
        GFamily* family = couple(father, mother);
        family->addChild(person);
        return family;
    }

private:
    std::vector<std::unique_ptr<GPerson>> persons;
    std::vector<std::unique_ptr<GFamily>> families;
};
