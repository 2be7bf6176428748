#include "platform/ownedstacking.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using Window = OwnedStacking::Window;
using Order = std::vector<Window>;

// The window's place in the order; -1 when it is not there.
long placeIn(const Order& order, Window window)
{
    const auto found = std::find(order.begin(), order.end(), window);
    return found == order.end() ? -1 : long(found - order.begin());
}

// The windows of `order` that `keep` holds, in their order.
Order only(const Order& order, const auto& keep)
{
    Order kept;
    std::copy_if(order.begin(), order.end(), std::back_inserter(kept), keep);
    return kept;
}

// The most windows that stand in the same order among themselves in both orders (which hold the
// same windows): the others are the fewest that moved. The longest rising run of the places in
// `before` of the windows of `after`.
std::size_t keptInOrder(const Order& before, const Order& after)
{
    std::vector<long> lowestEnds;   // of the rising runs of each length so far
    for (const Window window : after) {
        const long place = placeIn(before, window);
        const auto longer = std::lower_bound(lowestEnds.begin(), lowestEnds.end(), place);
        if (longer == lowestEnds.end())
            lowestEnds.push_back(place);
        else
            *longer = place;
    }
    return lowestEnds.size();
}

} // namespace

OwnedStacking::Rise OwnedStacking::riseOf(const Order& before, const Order& after, Window owner, const Order& moving)
{
    if (placeIn(after, owner) < 0)
        return Rise::none;
    if (placeIn(before, owner) < 0)
        return Rise::risen;
    // The windows in both orders, not moving on request.
    const auto common = [&](Window window) { return placeIn(moving, window) < 0 && placeIn(after, window) >= 0 && placeIn(before, window) >= 0; };
    const Order was = only(before, common);
    const Order is = only(after, common);
    const long ownerWas = placeIn(was, owner);
    const long ownerIs = placeIn(is, owner);
    const bool passedOne = std::any_of(was.begin() + ownerWas + 1, was.end(),
                                       [&](Window window) { return placeIn(is, window) < ownerIs; });
    if (!passedOne)
        return Rise::none;

    const std::size_t most = keptInOrder(was, is);
    const auto otherThanOwner = [owner](Window window) { return window != owner; };
    // Every way with the fewest moves keeps the owner in its place.
    const bool ownerStayed = keptInOrder(only(was, otherThanOwner), only(is, otherThanOwner)) < most;
    // The most kept in order with the owner among them: those below it in both, it, those above.
    const auto belowInBoth = [&](Window window) { return placeIn(was, window) < ownerWas && placeIn(is, window) < ownerIs; };
    const auto aboveInBoth = [&](Window window) { return placeIn(was, window) > ownerWas && placeIn(is, window) > ownerIs; };
    const std::size_t mostWithOwner = keptInOrder(only(was, belowInBoth), only(is, belowInBoth)) + 1 +
                                      keptInOrder(only(was, aboveInBoth), only(is, aboveInBoth));
    if (mostWithOwner < most)
        return Rise::risen;   // every fewest moves move the owner
    return ownerStayed ? Rise::none : Rise::unclear;
}

std::vector<Window> OwnedStacking::below(const Order& order, Window owner, const Order& owned)
{
    std::vector<Window> found;
    const long ownerAt = placeIn(order, owner);
    for (const Window window : owned) {
        const long at = placeIn(order, window);
        if (at >= 0 && at < ownerAt)
            found.push_back(window);
    }
    return found;
}

std::vector<Window> OwnedStacking::ownerRestacked(const Order& before, const Order& after, Window owner,
                                                  const Order& owned, const Order& moving, bool ownerActive,
                                                  bool settles)
{
    if (unclearSince) {
        // Judged over the whole restack once it is over; a clear rise since it began is answered
        // now, as the window manager's word that it is over may never come.
        if (riseOf(*unclearSince, after, owner, moving) != Rise::risen)
            return {};
        unclearSince.reset();
        return answer(Rise::risen, after, owner, owned, moving, ownerActive);
    }
    const Rise rise = riseOf(before, after, owner, moving);
    if (rise == Rise::unclear && settles) {
        unclearSince = before;
        return {};
    }
    return answer(rise, after, owner, owned, moving, ownerActive);
}

std::vector<Window> OwnedStacking::settled(const Order& now, Window owner, const Order& owned, const Order& moving,
                                           bool ownerActive)
{
    if (!unclearSince)
        return {};
    const Order before = *std::exchange(unclearSince, std::nullopt);
    return answer(riseOf(before, now, owner, moving), now, owner, owned, moving, ownerActive);
}

std::vector<Window> OwnedStacking::answer(Rise rise, const Order& after, Window owner, const Order& owned,
                                          const Order& moving, bool ownerActive)
{
    unclearRise = rise == Rise::unclear && !ownerActive;
    // A window that was being put above the owner and stands below it now: the owner was put back
    // over it (a window manager raises a window together with the windows it owns).
    const bool overtaken = !below(after, owner, moving).empty();
    const bool answered = rise == Rise::risen || (rise == Rise::unclear && ownerActive) || overtaken;
    std::vector<Window> passed = answered ? below(after, owner, owned) : std::vector<Window>{};
    if (passed.empty() || answers >= maxAnswersPerActivation)
        return {};
    ++answers;
    return passed;
}

void OwnedStacking::othersRestacked()
{
    if (!unclearSince)   // not part of the restack still being judged
        unclearRise = false;
}

bool OwnedStacking::ownerActivated()
{
    answers = 0;
    return std::exchange(unclearRise, false);
}
