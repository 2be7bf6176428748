#pragma once

#include <algorithm>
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
// inside the list itself and only longer lists take a block of their own.
template <class T>
class GPtrArray {
public:
    static constexpr int maximumCount = 32767;

    GPtrArray() = default;
    ~GPtrArray() { release(); }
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
    bool append(T* element)
    {
        if (size >= maximumCount)
            return false;
        if (size == capacity)
            reserve(capacity * 2);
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
    void reserve(int wanted)
    {
        wanted = std::min(wanted, maximumCount);
        if (wanted <= capacity)
            return;
        T** block = new T*[std::size_t(wanted)];
        std::copy(data(), data() + size, block);
        release();
        this->block = block;
        capacity = std::int16_t(wanted);
    }

    // Empties the list and gives its memory back; the elements are not deleted.
    void removeAll()
    {
        release();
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
    void release()
    {
        if (capacity != 1)
            delete[] block;
    }

    union {
        T* single = nullptr;
        T** block;
    };
    std::int16_t size = 0;
    std::int16_t capacity = 1;
};
