/*
 * Keeps a subtree's outline as one low/high extent per level, for spacing subtrees apart. at and
 * setAt add and subtract base, so the stored values are relative to it. pushFront and popFront
 * work at the vector's end. mergeParents joins two ancestor outlines around a couple, and
 * mergeChild adds a sibling subtree, each raising a spacing until no shared level comes closer
 * than the given spacing.
 */
#include "tree/layout/gtreecontour.h"

#include <algorithm>
#include <cassert>
#include <utility>

GTreeContour::Extent GTreeContour::at(std::size_t level) const
{
    assert(level < stored.size() && "contour level out of range");
    const Extent& extent = stored[indexOf(level)];
    return {extent.low + base, extent.high + base};
}

void GTreeContour::setAt(std::size_t level, Extent extent)
{
    assert(level < stored.size() && "contour level out of range");
    stored[indexOf(level)] = {extent.low - base, extent.high - base};
}

void GTreeContour::pushFront(Extent extent)
{
    stored.push_back({extent.low - base, extent.high - base});
}

void GTreeContour::popFront()
{
    assert(!stored.empty() && "popping an empty contour");
    stored.pop_back();
}

// spread is the smallest distance between the partners' centres that keeps, at every level both
// outlines share, the mother's low at least coupleSpacing beyond the father's high; it is never
// below coupleSpacing. For example, with coupleSpacing 120, father high 60 and mother low -60, the
// spread is 240. Only the returned outline is shifted, so the other one's values are offset by
// half by hand.
GTreeContour GTreeContour::mergeParents(GTreeContour father, GTreeContour mother, int coupleSpacing,
                                        int& spread)
{
    const std::size_t shared = std::min(father.levels(), mother.levels());
    spread = coupleSpacing;
    for (std::size_t level = 0; level < shared; ++level)
        spread = std::max(spread, coupleSpacing + father.at(level).high - mother.at(level).low);
    const int half = spread / 2;

    // The deeper outline keeps its storage; the levels both have take the father's low and the
    // mother's high.
    if (mother.levels() > father.levels()) {
        mother.shift(half);
        for (std::size_t level = 0; level < shared; ++level)
            mother.setAt(level, {father.at(level).low - half, mother.at(level).high});
        return mother;
    }
    father.shift(-half);
    for (std::size_t level = 0; level < shared; ++level)
        father.setAt(level, {father.at(level).low, mother.at(level).high + half});
    return father;
}

// offset comes in as the caller's lower bound and is only ever raised. The child is shifted by it,
// and each shared level keeps this outline's low and the child's high. A deeper child lends its
// storage and its own deeper levels.
void GTreeContour::mergeChild(GTreeContour child, int siblingSpacing, int& offset)
{
    const std::size_t shared = std::min(levels(), child.levels());
    for (std::size_t level = 0; level < shared; ++level)
        offset = std::max(offset, siblingSpacing + at(level).high - child.at(level).low);

    child.shift(offset);
    if (child.levels() > levels()) {
        for (std::size_t level = 0; level < shared; ++level)
            child.setAt(level, {at(level).low, child.at(level).high});
        *this = std::move(child);
        return;
    }
    for (std::size_t level = 0; level < shared; ++level)
        setAt(level, {at(level).low, child.at(level).high});
}

// Returns absolute extents starting from level 0.
std::vector<GTreeContour::Extent> GTreeContour::toVector() const
{
    std::vector<Extent> levelsInOrder;
    levelsInOrder.reserve(stored.size());
    for (std::size_t level = 0; level < stored.size(); ++level)
        levelsInOrder.push_back(at(level));
    return levelsInOrder;
}
