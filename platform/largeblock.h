#pragma once

#include <cstddef>

// Memory for many records at once. A large block comes straight from the operating system in
// 2 MB pages where it offers them: a freshly loaded 32,000-person file would otherwise touch
// thousands of 4 KB pages one by one, and on some machines each first touch costs microseconds.
// A small block is plain heap memory. The contents start undefined. A block that the system cannot
// give throws std::bad_alloc.
class LargeBlock {
public:
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&&) = delete;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // Bytes that all blocks of the process hold mapped now, for the memory benchmark (heap blocks
    // are counted by the heap).
    static std::size_t mappedBytes();

    char* data() const { return bytes; }
    std::size_t size() const { return length; }
    // Bytes that may be used: a mapped block ends on a large-page boundary, past size().
    std::size_t capacity() const { return mapped ? mapped : length; }
    // Gives the small pages past the first `bytes` back to the system (a mapped block only: heap
    // memory stays as it is), so that a block sized for the worst case costs only what was used.
    void shrink(std::size_t bytes);

    // Tests make every block of at least `bytes` fail as a refused reservation does, with
    // std::bad_alloc (0: none fails).
    static void failFromForTesting(std::size_t bytes);

    static constexpr std::size_t largePage = 2 * 1024 * 1024;
    static constexpr std::size_t smallPage = 4096;
    // From this size on, a block is mapped in large pages (the rest of the last page is left unused
    // unless the block is shrunk). A 2,000-person file's first block (about 0.9 MB) then takes 181
    // faults to open and save instead of 375, for 1.2 MB more peak memory; the database's 256 KB
    // blocks for later edits stay on the heap, where they waste no large page each.
    static constexpr std::size_t mappedFrom = largePage / 4;

private:
    char* bytes = nullptr;
    std::size_t length = 0;
    std::size_t mapped = 0;  // bytes mapped from the system; 0 for heap memory
};
