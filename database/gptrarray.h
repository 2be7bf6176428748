#pragma once

#include "database/grecordpool.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>

// A small list of pointers with 1-based positions, as the record interfaces and the script functions
// count them. It never owns what its elements point to: the owner of the list deletes them.
// Out-of-range positions are never an error: reads give null, changes do nothing. A null element is
// allowed and counts. The count stays within a signed 16-bit number, as the data file stores it:
// appends beyond 32767 elements are refused.
//
// Most lists of a record hold one element (a partnership, an event, a child), so one element lives
// inside the list itself and only longer lists take a block: from the pool that the functions
// changing the block are given, the owning record's, so that a database's lists lie in its blocks.
// The owner gives the block back with removeAll(pool) before the list goes.
template <class T>
class GPtrArray {
public:
    static constexpr int maximumCount = 32767;

    GPtrArray() = default;
    ~GPtrArray() { assert(capacity == 1 && "a list's block goes back through removeAll(pool)"); }
    GPtrArray(const GPtrArray&) = delete;
    GPtrArray& operator=(const GPtrArray&) = delete;

    int count() const { return size; }
    bool isEmpty() const { return size == 0; }

    T* at(int i) const { return contains(i) ? data()[i - 1] : nullptr; }

    void setAt(int i, T* element)
    {
        if (contains(i))
            data()[i - 1] = element;
    }

    // False, and nothing added, when the list is full.
    bool append(T* element, GRecordPool& pool)
    {
        if (size >= maximumCount)
            return false;
        if (size == capacity)
            reserve(capacity * 2, pool);
        data()[size++] = element;
        return true;
    }

    void removeAt(int i)
    {
        if (!contains(i))
            return;
        T** elements = data();
        std::copy(elements + i, elements + size, elements + i - 1);
        --size;
    }

    void swap(int i, int j)
    {
        if (contains(i) && contains(j))
            std::swap(data()[i - 1], data()[j - 1]);
    }

    // Room for that many elements without further allocation.
    void reserve(int wanted, GRecordPool& pool)
    {
        wanted = std::min(wanted, maximumCount);
        if (wanted <= capacity)
            return;
        auto** block = static_cast<T**>(pool.allocate(sizeof(T*) * std::size_t(wanted)));
        std::copy(data(), data() + size, block);
        release(pool);
        this->block = block;
        capacity = std::int16_t(wanted);
    }

    // Empties the list and gives its memory back; the elements are not deleted.
    void removeAll(GRecordPool& pool)
    {
        release(pool);
        single = nullptr;
        capacity = 1;
        size = 0;
    }

    // The position of the first occurrence, 0 when absent.
    int find(const T* element) const
    {
        const auto found = std::find(begin(), end(), element);
        return found == end() ? 0 : int(found - begin() + 1);
    }

    T* const* begin() const { return data(); }
    T* const* end() const { return data() + size; }
    // The elements in order, for the database's own sorts.
    std::span<T*> elements() { return {data(), std::size_t(size)}; }
    std::span<T* const> elements() const { return {data(), std::size_t(size)}; }

private:
    bool contains(int i) const { return i >= 1 && i <= size; }
    // A list of capacity 1 holds its element in place of the block pointer: 16 bytes in all, which
    // counts with four lists in every person.
    T** data() { return capacity == 1 ? &single : block; }
    T* const* data() const { return capacity == 1 ? &single : block; }
    void release(GRecordPool& pool)
    {
        if (capacity != 1)
            pool.deallocate(block, sizeof(T*) * std::size_t(capacity));
    }

    union {
        T* single = nullptr;
        T** block;
    };
    std::int16_t size = 0;
    std::int16_t capacity = 1;
};
