/*
 * Hands out memory blocks: requests below mappedFrom come from the heap, larger ones from an
 * anonymous mapping aligned to a large page and advised for huge pages. A process-wide atomic
 * counter tracks mapped bytes, raised on construction and lowered by shrink and the destructor. A
 * test threshold makes large requests throw std::bad_alloc. A move leaves the source with no
 * memory and mapped 0, so only one destructor frees the block.
 */
#include "platform/largeblock.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

namespace {

std::atomic<std::size_t> mappedInAll{0};  // blocks are made on the GUI, worker and script threads
// 0 lets every block through; otherwise any request of at least this many bytes throws.
std::atomic<std::size_t> failingFrom{0};

}  // namespace

std::size_t LargeBlock::mappedBytes()
{
    return mappedInAll.load(std::memory_order_relaxed);
}

void LargeBlock::failFromForTesting(std::size_t bytes)
{
    failingFrom = bytes;
}

LargeBlock::LargeBlock(std::size_t bytes) : length(bytes)
{
    if (const std::size_t from = failingFrom.load(); from != 0 && bytes >= from)
        throw std::bad_alloc();
    if (bytes < mappedFrom) {
        this->bytes = new char[bytes];
        return;
    }
    // Mapped one large page too many, so that the block can start on a large-page boundary; the
    // parts before and after go back at once.
    const std::size_t rounded = (bytes + largePage - 1) / largePage * largePage;
    void* place = mmap(nullptr, rounded + largePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (place == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(place);
    // Example: 600 KB rounds to 2 MB and 4 MB is mapped; if the mapping starts 1 MB past a
    // boundary, the first 1 MB and the last 1 MB are unmapped.
    const std::uintptr_t aligned = (start + largePage - 1) / largePage * largePage;
    if (aligned > start)
        munmap(place, aligned - start);
    const std::uintptr_t end = start + rounded + largePage;
    if (end > aligned + rounded)
        munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
    this->bytes = reinterpret_cast<char*>(aligned);
    mapped = rounded;
    mappedInAll.fetch_add(mapped, std::memory_order_relaxed);
    madvise(this->bytes, mapped, MADV_HUGEPAGE);  // only advice: without large pages it still works
}

void LargeBlock::shrink(std::size_t bytes)
{
    // At least one small page stays, e.g. shrink(5000) keeps 8192; heap blocks and growth are
    // ignored.
    const std::size_t kept = std::max(smallPage, (bytes + smallPage - 1) / smallPage * smallPage);
    if (!mapped || kept >= mapped)
        return;
    munmap(this->bytes + kept, mapped - kept);
    mappedInAll.fetch_sub(mapped - kept, std::memory_order_relaxed);
    mapped = kept;
    // Keeps size() within what is still mapped.
    length = std::min(length, kept);
}

LargeBlock::~LargeBlock()
{
    // mapped tells which way the memory came, and so which way it is given back.
    if (mapped) {
        munmap(bytes, mapped);
        mappedInAll.fetch_sub(mapped, std::memory_order_relaxed);
    }
    else
        delete[] bytes;
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : bytes(std::exchange(other.bytes, nullptr)), length(std::exchange(other.length, 0)),
      mapped(std::exchange(other.mapped, 0))
{
}
