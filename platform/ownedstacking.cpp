#include "platform/ownedstacking.h"

#include <algorithm>

namespace {

using Window = OwnedStacking::Window;
using Order = std::vector<Window>;

// The window's place in the order; -1 when it is not there.
long placeIn(const Order& order, Window window)
{
    const auto found = std::find(order.begin(), order.end(), window);
    return found == order.end() ? -1 : long(found - order.begin());
}

// The windows below `window` in the order, the owner and the windows missing from `common` left out.
std::vector<Window> belowAmongOthers(const Order& order, Window window, Window owner, const Order& common)
{
    std::vector<Window> found;
    for (const Window other : order) {
        if (other == window)
            break;
        if (other != owner && placeIn(common, other) >= 0)
            found.push_back(other);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

bool OwnedStacking::hasRisen(const Order& before, const Order& after, Window owner)
{
    const long ownerBefore = placeIn(before, owner);
    const long ownerAfter = placeIn(after, owner);
    if (ownerAfter < 0)
        return false;
    if (ownerBefore < 0)
        return true;
    Order common;
    for (const Window window : before)
        if (placeIn(after, window) >= 0)
            common.push_back(window);
    for (long k = ownerBefore + 1; k < long(before.size()); ++k) {
        const Window passed = before[std::size_t(k)];
        const long now = placeIn(after, passed);
        if (now >= 0 && now < ownerAfter &&
            belowAmongOthers(before, passed, owner, common) == belowAmongOthers(after, passed, owner, common))
            return true;
    }
    return false;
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
                                                  const Order& owned)
{
    std::vector<Window> passed = hasRisen(before, after, owner) ? below(after, owner, owned) : std::vector<Window>{};
    if (passed.empty() || answers >= maxAnswersPerActivation)
        return {};
    ++answers;
    return passed;
}

void OwnedStacking::ownerActivated()
{
    answers = 0;
}
