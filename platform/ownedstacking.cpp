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

// The windows below `window` in the order among `others`.
std::vector<Window> belowAmong(const Order& order, Window window, const Order& others)
{
    std::vector<Window> found;
    for (const Window other : order) {
        if (other == window)
            break;
        if (placeIn(others, other) >= 0)
            found.push_back(other);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

bool OwnedStacking::hasRisen(const Order& before, const Order& after, Window owner, const Order& moving)
{
    const long ownerBefore = placeIn(before, owner);
    const long ownerAfter = placeIn(after, owner);
    if (ownerAfter < 0)
        return false;
    if (ownerBefore < 0)
        return true;
    // The windows the owner passed, and those it did not (in both orders, not moving).
    Order passed;
    Order others;
    for (const Window window : before) {
        if (window == owner || placeIn(after, window) < 0)
            continue;
        if (placeIn(before, window) > ownerBefore && placeIn(after, window) < ownerAfter)
            passed.push_back(window);
        else if (placeIn(moving, window) < 0)
            others.push_back(window);
    }
    // A passed window that kept its place among the others stood still: the owner moved. (The
    // passed windows may change their order among themselves as a window manager restacks them.)
    for (const Window window : passed)
        if (belowAmong(before, window, others) == belowAmong(after, window, others))
            return true;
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
                                                  const Order& owned, const Order& moving)
{
    // A window that was being put above the owner and stands below it now: the owner was put back
    // over it (a window manager raises a window together with the windows it owns).
    const bool overtaken = !below(after, owner, moving).empty();
    std::vector<Window> passed =
        hasRisen(before, after, owner, moving) || overtaken ? below(after, owner, owned) : std::vector<Window>{};
    if (passed.empty() || answers >= maxAnswersPerActivation)
        return {};
    ++answers;
    return passed;
}

void OwnedStacking::ownerActivated()
{
    answers = 0;
}
