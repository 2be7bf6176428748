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

} // namespace

bool OwnedStacking::hasRisen(const Order& before, const Order& after, Window owner)
{
    const long ownerBefore = placeIn(before, owner);
    const long ownerAfter = placeIn(after, owner);
    if (ownerAfter < 0)
        return false;
    if (ownerBefore < 0)
        return true;
    for (long k = ownerBefore + 1; k < long(before.size()); ++k) {
        const long now = placeIn(after, before[std::size_t(k)]);
        if (now >= 0 && now < ownerAfter)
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

std::vector<Window> OwnedStacking::look(const Order& order, Window owner, const Order& owned, bool ownerMoved)
{
    const bool risen = ownerMoved && hasRisen(lastOrder, order, owner);
    lastOrder = order;
    std::vector<Window> passed = risen ? below(order, owner, owned) : std::vector<Window>{};
    if (passed.empty() || answers >= maxAnswersPerActivation)
        return {};
    ++answers;
    return passed;
}

void OwnedStacking::ownerActivated()
{
    answers = 0;
}
