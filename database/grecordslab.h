#pragma once

#include "database/poisoning.h"
#include "database/grecordpool.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <new>
#include <utility>

// Records of one kind in large blocks: a record keeps its address for as long as it exists (views,
// drags and scripts hold plain pointers), a deleted record's place goes to a free list for the next
// one. The blocks are carved from the database's pool, which gives them back in one step once no
// record is left.
template <class Record>
class GRecordSlab {
public:
    explicit GRecordSlab(GRecordPool& pool) : pool(pool) {}
    ~GRecordSlab() { assert(live == 0 && "records left in a slab that is going away"); }
    GRecordSlab(const GRecordSlab&) = delete;
    GRecordSlab& operator=(const GRecordSlab&) = delete;

    template <class... Arguments>
    Record* create(Arguments&&... arguments)
    {
        Slot* slot = takeSlot();
        try {
            auto* record = new (slot->bytes) Record(std::forward<Arguments>(arguments)...);
            ++live;
            return record;
        } catch (...) {
            giveBack(slot);
            throw;
        }
    }

    void destroy(Record* record)
    {
        if (!record)
            return;
        record->~Record();
        --live;
        giveBack(reinterpret_cast<Slot*>(record));
    }

    // The next block holds at least that many records (a file says how many are coming).
    void reserve(std::size_t count) { wanted = std::max(wanted, count); }
    static constexpr std::size_t bytesFor(std::size_t count) { return count * sizeof(Slot); }
    std::size_t liveCount() const { return live; }
    std::size_t allocatedBytes() const { return slotCount * sizeof(Slot); }

    // Forgets every block, which the pool then gives back; only when no record is left.
    void clear()
    {
        assert(live == 0 && "records left in a slab that is cleared");
        freeList = nullptr;
        cursor = nullptr;
        left = 0;
        slotCount = 0;
    }

private:
    union Slot {
        Slot* next;
        alignas(Record) unsigned char bytes[sizeof(Record)];
    };
    static_assert(alignof(Slot) <= 8, "the pool's blocks are 8-byte aligned");
    static constexpr std::size_t smallestBlock = 256;

    Slot* takeSlot()
    {
        if (freeList) {
            Slot* slot = freeList;
            unpoison(slot, sizeof(Slot));
            freeList = slot->next;
            return slot;
        }
        if (left == 0) {
            const std::size_t count = std::max({wanted, smallestBlock, slotCount / 4});
            wanted = 0;
            cursor = reinterpret_cast<Slot*>(pool.takeBlock(count * sizeof(Slot)));
            left = count;
            slotCount += count;
            poison(cursor, count * sizeof(Slot));
        }
        --left;
        unpoison(cursor, sizeof(Slot));
        return cursor++;
    }

    void giveBack(Slot* slot)
    {
        slot->next = freeList;
        freeList = slot;
        poison(slot, sizeof(Slot));
    }

    GRecordPool& pool;
    Slot* freeList = nullptr;
    Slot* cursor = nullptr;
    std::size_t left = 0;
    std::size_t wanted = 0;
    std::size_t slotCount = 0;
    std::size_t live = 0;
};
