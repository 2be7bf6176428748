#pragma once

#include <utility>
#include <vector>

// A small list of pointers with 1-based positions, as the record interfaces and the script functions
// count them. It never owns what its elements point to: the owner of the list deletes them.
// Out-of-range positions are never an error: reads give null, changes do nothing. A null element is
// allowed and counts. The count stays within a signed 16-bit number, as the data file stores it:
// appends beyond 32767 elements are refused.
template <class T>
class GPtrArray {
public:
    static constexpr int maximumCount = 32767;

    int count() const { return int(items.size()); }
    bool isEmpty() const { return items.empty(); }

    T* at(int i) const { return contains(i) ? items[std::size_t(i - 1)] : nullptr; }

    void setAt(int i, T* element)
    {
        if (contains(i))
            items[std::size_t(i - 1)] = element;
    }

    // False, and nothing added, when the list is full.
    bool append(T* element)
    {
        if (count() >= maximumCount)
            return false;
        items.push_back(element);
        return true;
    }

    void removeAt(int i)
    {
        if (contains(i))
            items.erase(items.begin() + (i - 1));
    }

    void swap(int i, int j)
    {
        if (contains(i) && contains(j))
            std::swap(items[std::size_t(i - 1)], items[std::size_t(j - 1)]);
    }

    // Room for that many elements without further allocation.
    void reserve(int size)
    {
        if (size > 0)
            items.reserve(std::size_t(size < maximumCount ? size : maximumCount));
    }

    // Empties the list and gives its memory back; the elements are not deleted.
    void removeAll() { std::vector<T*>().swap(items); }

    // The position of the first occurrence, 0 when absent.
    int find(const T* element) const
    {
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k] == element)
                return int(k + 1);
        return 0;
    }

    // Whole-list access for the database's own walks and sorts.
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    std::vector<T*>& elements() { return items; }
    const std::vector<T*>& elements() const { return items; }

private:
    bool contains(int i) const { return i >= 1 && i <= count(); }

    std::vector<T*> items;
};
