#pragma once

#include "database/poisoning.h"
#include "platform/largeblock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

// The memory of one database's records: the record slabs, the texts, the small lists and the
// user-field values all lie in large blocks that are given back to the system in one step when the
// database is replaced, so that a loaded file's records share a few large pages instead of each
// kind wasting part of its own and the rest being thousands of heap blocks. A record holds one
// pointer per text; before the text's bytes lie its length (4 bytes), after them a 0 byte, so that
// a view costs no search for the end.
//
// A text that is replaced goes back to a free list of its size, so that a script setting the same
// field a million times does not grow the pool. Long texts (memos) have a block of their own.
//
// The standalone pool serves records made outside a database (tests, scratch records): it takes
// every text from the heap and gives it back at once, so such records may live anywhere and as long
// as they like. One thread changes a database at a time, and with it its pool.
class GRecordPool {
public:
    GRecordPool() = default;
    ~GRecordPool();
    GRecordPool(const GRecordPool&) = delete;
    GRecordPool& operator=(const GRecordPool&) = delete;

    static GRecordPool& standalone();

    // A copy of the text up to its first 0 byte; the empty text costs nothing.
    const char* store(std::string_view text);
    // The text stored in place of `old`, which goes back (stored first: the text may be the old one).
    const char* replace(const char* old, std::string_view text)
    {
        const char* stored = store(text);
        release(old);
        return stored;
    }
    // Gives a text from store() back; empty() and null are ignored.
    void release(const char* text)
    {
        // A loaded record's setters replace the empty text: no call for that.
        if (!discarding && text && text != empty())
            giveBack(text);
    }
    // Room for a record's small list or value, 8-byte aligned; given back with the same size.
    void* allocate(std::size_t bytes) { return takeBytes(wholeGrains(bytes)); }
    void deallocate(void* block, std::size_t bytes)
    {
        if (!discarding)
            giveBytes(static_cast<char*>(block), wholeGrains(bytes));
    }
    // Until the next clear(), releases do nothing: the whole pool is about to go at once.
    void discardReleases() { discarding = !usesHeap; }
    void keepReleases() { discarding = false; }
    // The next block holds at least that many bytes (a file says how much may be coming).
    void reserve(std::size_t bytes) { wanted = bytes; }
    // Gives the untouched end of the newest block back to the system (after a load, whose first
    // block was sized for the worst case).
    void trim();
    // Room for a slab's records, 8-byte aligned; it goes back only with clear(). Not for the
    // standalone pool.
    char* takeBlock(std::size_t bytes) { return take(wholeGrains(bytes)); }
    // Gives every block back. Only when no record holds a text of this pool any more.
    void clear();

    // The text stored at `text` (a pointer from store() or empty()).
    static std::string_view view(const char* text) { return {text, lengthOf(text)}; }
    static const char* empty() { return emptyText.bytes + lengthBytes; }

    // Bytes the pool holds in blocks, whether in use or free.
    std::size_t allocatedBytes() const { return blockBytes + longBytes; }

private:
    static constexpr std::size_t lengthBytes = 4;
    static constexpr std::size_t grain = 8;
    static constexpr std::size_t longText = 512;  // from this size on, a text has a block of its own
    static constexpr std::size_t blockSize = 256 * 1024;

    struct alignas(8) EmptyText {
        char bytes[8] = {};
    };
    static const EmptyText emptyText;

    static std::uint32_t lengthOf(const char* text)
    {
        std::uint32_t length;
        std::memcpy(&length, text - lengthBytes, lengthBytes);
        return length;
    }
    // Length, text and 0 byte, in whole grains.
    static std::size_t blockSizeFor(std::size_t length) { return (lengthBytes + length + grain) & ~(grain - 1); }
    static std::size_t wholeGrains(std::size_t bytes) { return (bytes + grain - 1) & ~(grain - 1); }
    char* take(std::size_t size);
    // A block of that size (whole grains): from the heap when standalone or long, else a free one of
    // the size or a new one.
    char* takeBytes(std::size_t size)
    {
        // A load takes nearly every block fresh from the newest large block: no call for that.
        if (size <= left && size < longText && !usesHeap && !freeLists[size / grain]) {
            char* place = cursor;
            unpoison(place, size);
            cursor += size;
            left -= size;
            return place;
        }
        return takeSpare(size);
    }
    char* takeSpare(std::size_t size);
    void giveBytes(char* block, std::size_t size);
    void giveBack(const char* text);

    bool usesHeap = false;
    bool discarding = false;
    std::vector<LargeBlock> blocks;
    std::size_t wanted = 0;
    char* cursor = nullptr;
    std::size_t left = 0;
    std::size_t blockBytes = 0;
    std::size_t longBytes = 0;
    // Heads of the free lists by size / grain; a free block's first bytes hold the next one.
    // Texts, lists and values of one size share a list.
    std::vector<char*> freeLists = std::vector<char*>(longText / grain, nullptr);
    std::unordered_set<char*> longBlocks;
};
