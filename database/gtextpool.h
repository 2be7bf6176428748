#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

// The texts of one database's records, each 0-terminated, kept in large blocks that are given back
// to the system in one step when the database is replaced. A record holds one pointer per text and
// finds the length by the 0 byte (a text never holds a 0 byte: the setters cut there).
//
// A text that is replaced goes back to a free list of its size, so that a script setting the same
// field a million times does not grow the pool. Long texts (memos) have a block of their own.
//
// The standalone pool serves records made outside a database (tests, scratch records): it takes
// every text from the heap and gives it back at once, so such records may live anywhere and as long
// as they like. One thread changes a database at a time, and with it its pool; the standalone pool
// is for one thread too.
class GTextPool {
public:
    GTextPool() = default;
    ~GTextPool();
    GTextPool(const GTextPool&) = delete;
    GTextPool& operator=(const GTextPool&) = delete;

    static GTextPool& standalone();

    // A 0-terminated copy of the text up to its first 0 byte; the empty text costs nothing.
    const char* store(std::string_view text);
    // Gives a text from store() back; empty() and null are ignored.
    void release(const char* text);
    // Room for that many bytes of texts in one block, when a file says how much is coming.
    void reserve(std::size_t bytes);
    // Gives every block back. Only when no record holds a text of this pool any more.
    void clear();

    static const char* empty() { return ""; }
    static std::string_view view(const char* text) { return text; }

    // Bytes taken from the system, for the memory benchmark.
    std::size_t allocatedBytes() const { return blockBytes + longBytes; }

private:
    static constexpr std::size_t grain = 8;
    static constexpr std::size_t longText = 512;  // from this size on, a text has a block of its own
    static constexpr std::size_t blockSize = 256 * 1024;

    static std::size_t roundedSize(std::size_t length) { return (length + grain) & ~(grain - 1); }
    char* take(std::size_t size);

    bool usesHeap = false;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* cursor = nullptr;
    std::size_t left = 0;
    std::size_t blockBytes = 0;
    std::size_t longBytes = 0;
    // Heads of the free lists by size / grain; a free text's first bytes hold the next one.
    std::vector<char*> freeLists = std::vector<char*>(longText / grain, nullptr);
    std::unordered_set<char*> longTexts;
};
