#pragma once

#include "database/gfamily.h"
#include "database/gperson.h"

// How the layout reads the family graph: the counting passes and the walks must agree exactly on
// what they visit, so both go through these. A family with an empty partner slot (possible only
// while an import is staged) is treated as absent rather than dereferenced.
namespace GTreeGraph {

struct Parents {
    GPerson* father = nullptr;   // slot 1
    GPerson* mother = nullptr;   // slot 2
    const GFamily* family = nullptr;
};

inline bool hasParentFamily(const GPerson& person)
{
    return person.getParentFamily() != nullptr;
}

// Both parents, when the person has a parent family with both slots filled.
inline bool shownParents(const GPerson& person, Parents& parents)
{
    const GFamily* family = person.getParentFamily();
    if (!family || !family->getPartner(1) || !family->getPartner(2))
        return false;
    parents = {family->getPartner(1), family->getPartner(2), family};
    return true;
}

// The partnerships in the order the chart shows them, the last one first, skipping those with an
// empty slot and, when `onlyPartner` is set, those with another partner. f(family, partner).
template <class Visit>
void forEachPartnership(const GPerson& person, const GPerson* onlyPartner, Visit visit)
{
    for (int i = person.partnershipCount(); i >= 1; --i) {
        GFamily* family = person.getPartnership(i);
        if (!family)
            continue;
        GPerson* partner = family->getOtherPartner(&person);
        if (!partner || (onlyPartner && partner != onlyPartner))
            continue;
        visit(*family, *partner);
    }
}

// The children in the family's order. f(child).
template <class Visit>
void forEachChild(const GFamily& family, Visit visit)
{
    for (int i = 1; i <= family.childCount(); ++i)
        if (GPerson* child = family.getChild(i))
            visit(*child);
}

inline std::size_t shownChildCount(const GFamily& family)
{
    std::size_t count = 0;
    forEachChild(family, [&count](GPerson&) { ++count; });
    return count;
}

} // namespace GTreeGraph
