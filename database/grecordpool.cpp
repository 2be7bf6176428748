#include "database/grecordpool.h"

#include "database/poisoning.h"
#include "platform/wordbytes.h"

#include <algorithm>
#include <limits>

namespace {

// Where the text's first 0 byte is, else its size. Most texts are a few bytes long and have none:
// eight bytes at a time (the last word overlapping the one before) cost less than a call of the
// library's search or a byte loop.
std::size_t firstZero(std::string_view text)
{
    const std::size_t size = text.size();
    if (size > 32)
        return std::min(size, text.find('\0'));
    if (size < 8) {
        std::size_t k = 0;
        while (k < size && text[k] != '\0')
            ++k;
        return k;
    }
    for (std::size_t k = 0;; k += wordBytes) {
        const std::size_t at = std::min(k, size - wordBytes);
        if (const std::uint64_t zeros = zeroByteMarks(loadWord(text.data() + at)))
            return at + firstMarkedByte(zeros);
        if (at + wordBytes == size)
            return size;
    }
}

}  // namespace

const GRecordPool::EmptyText GRecordPool::emptyText;

GRecordPool::~GRecordPool()
{
    clear();
}

GRecordPool& GRecordPool::standalone()
{
    // Never destroyed: records made outside a database may outlive every static.
    static GRecordPool* pool = [] {
        auto* heapPool = new GRecordPool;
        heapPool->usesHeap = true;
        return heapPool;
    }();
    return *pool;
}

const char* GRecordPool::store(std::string_view text)
{
    text = text.substr(0, std::min(firstZero(text), std::size_t(std::numeric_limits<std::uint32_t>::max())));
    if (text.empty())
        return empty();
    char* block = takeBytes(blockSizeFor(text.size()));
    const auto length = std::uint32_t(text.size());
    std::memcpy(block, &length, lengthBytes);
    std::memcpy(block + lengthBytes, text.data(), text.size());
    block[lengthBytes + text.size()] = '\0';
    return block + lengthBytes;
}

void GRecordPool::giveBack(const char* text)
{
    if (!text || text == empty())
        return;
    giveBytes(const_cast<char*>(text) - lengthBytes, blockSizeFor(lengthOf(text)));
}

char* GRecordPool::takeSpare(std::size_t size)
{
    if (usesHeap)
        return new char[size];
    if (size >= longText) {
        char* block = new char[size];
        longBlocks.insert(block);
        longBytes += size;
        return block;
    }
    if (char*& head = freeLists[size / grain]; head) {
        char* block = head;
        unpoison(block, size);
        std::memcpy(&head, block, sizeof head);
        return block;
    }
    return take(size);
}

void GRecordPool::giveBytes(char* block, std::size_t size)
{
    if (usesHeap) {
        delete[] block;
        return;
    }
    if (size >= longText) {
        longBlocks.erase(block);
        longBytes -= size;
        delete[] block;
        return;
    }
    char*& head = freeLists[size / grain];
    std::memcpy(block, &head, sizeof head);
    head = block;
    poison(block, size);  // a view kept past its text's change is caught by the sanitizer build
}

char* GRecordPool::take(std::size_t size)
{
    if (left < size) {
        blocks.emplace_back(std::max({blockSize, wanted, size}));
        wanted = 0;
        left = blocks.back().capacity();
        blockBytes += left;
        cursor = blocks.back().data();
        poison(cursor, left);
    }
    char* place = cursor;
    unpoison(place, size);
    cursor += size;
    left -= size;
    return place;
}

void GRecordPool::trim()
{
    if (blocks.empty())
        return;
    LargeBlock& block = blocks.back();
    const auto used = std::size_t(cursor - block.data());
    const std::size_t before = block.capacity();
    unpoison(cursor, left);  // pages given back may come back mapped for someone else
    block.shrink(used);
    blockBytes -= before - block.capacity();
    left = block.capacity() - used;
    poison(cursor, left);
}

void GRecordPool::clear()
{
    discarding = false;
    if (usesHeap)
        return;
    blocks.clear();
    wanted = 0;
    cursor = nullptr;
    left = 0;
    blockBytes = 0;
    for (char* text : longBlocks)
        delete[] text;
    longBlocks.clear();
    longBytes = 0;
    std::fill(freeLists.begin(), freeLists.end(), nullptr);
}
