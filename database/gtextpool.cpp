/*
 * Copies record texts into grain-rounded slots and takes them back. A short text comes from the
 * free list of its size or from the current large block; a text of longText bytes or more gets its
 * own heap block, tracked so clear() can delete it; the standalone pool uses the heap for every
 * text. release() works out the slot size again from the text's length, so it must see the same
 * bytes that store() wrote.
 */
#include "database/gtextpool.h"

#include "database/poisoning.h"

#include <algorithm>
#include <cstring>

GTextPool::~GTextPool()
{
    clear();
}

GTextPool& GTextPool::standalone()
{
    // Never destroyed: records made outside a database may outlive every static.
    static GTextPool* pool = [] {
        auto* heapPool = new GTextPool;
        heapPool->usesHeap = true;
        return heapPool;
    }();
    return *pool;
}

const char* GTextPool::store(std::string_view text)
{
    // find gives npos when there is no 0 byte, and min then keeps the whole text.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    if (text.empty())
        return empty();
    // This rounding leaves room for the 0 byte: a length of 5 gives 8, and a length of 8 gives 16.
    const std::size_t size = roundedSize(text.size());
    char* copy = nullptr;
    if (usesHeap) {
        copy = new char[text.size() + 1];
    } else if (size >= longText) {
        copy = new char[size];
        longTexts.insert(copy);
        longBytes += size;
    } else if (char*& head = freeLists[size / grain]; head) {
        copy = head;
        unpoison(copy, size);
        std::memcpy(&head, copy, sizeof head);
    } else {
        copy = take(size);
    }
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void GTextPool::release(const char* text)
{
    if (!text || *text == '\0')
        return;
    auto* block = const_cast<char*>(text);
    if (usesHeap) {
        delete[] block;
        return;
    }
    // strlen gives the stored length, because store() cut the text at its first 0 byte.
    const std::size_t size = roundedSize(std::strlen(text));
    if (size >= longText) {
        longTexts.erase(block);
        longBytes -= size;
        delete[] block;
        return;
    }
    char*& head = freeLists[size / grain];
    std::memcpy(block, &head, sizeof head);
    head = block;
    poison(block, size);  // a view kept past its text's change is caught by the sanitizer build
}

void GTextPool::reserve(std::size_t bytes)
{
    if (usesHeap || bytes <= left)
        return;
    // The unused rest of the previous block stays idle until clear().
    blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    blockBytes += bytes;
    poison(blocks.back().get(), bytes);
    cursor = blocks.back().get();
    left = bytes;
}

char* GTextPool::take(std::size_t size)
{
    // size is below longText, so a fresh block of blockSize always fits it.
    if (left < size)
        reserve(blockSize);
    char* place = cursor;
    unpoison(place, size);
    cursor += size;
    left -= size;
    return place;
}

void GTextPool::clear()
{
    if (usesHeap)
        return;
    blocks.clear();
    cursor = nullptr;
    left = 0;
    blockBytes = 0;
    for (char* text : longTexts)
        delete[] text;
    longTexts.clear();
    longBytes = 0;
    std::fill(freeLists.begin(), freeLists.end(), nullptr);
}
