#pragma once

#include "database/grecordpool.h"

#include <cstddef>

// A standard allocator over a database's pool, for a record's list that is a std::vector: its
// block then lies in the database's blocks like the record itself.
template <class T>
class GPoolAllocator {
public:
    using value_type = T;

    explicit GPoolAllocator(GRecordPool& pool) : pool(&pool) {}
    template <class U>
    GPoolAllocator(const GPoolAllocator<U>& other) : pool(other.pool)
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(pool->allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) { pool->deallocate(block, count * sizeof(T)); }

    friend bool operator==(const GPoolAllocator& a, const GPoolAllocator& b) { return a.pool == b.pool; }

private:
    template <class U>
    friend class GPoolAllocator;
    GRecordPool* pool;
};
