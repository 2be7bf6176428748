#pragma once

#include <algorithm>
#include <span>

// Stable sort of a record list by a key, with a linear check first since the lists are nearly always
// sorted already; true when the order changed. Equal keys keep their order.
template <class T, class Key>
bool stableSortBy(std::span<T*> items, Key key)
{
    const auto less = [&](const T* a, const T* b) { return key(a) < key(b); };
    if (std::is_sorted(items.begin(), items.end(), less))
        return false;
    std::stable_sort(items.begin(), items.end(), less);
    return true;
}
