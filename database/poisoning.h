#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ORVAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVAN_ASAN 1
#endif
#endif

#ifdef ORVAN_ASAN
#include <sanitizer/asan_interface.h>
#endif

// The record store hands out memory from blocks of its own; in the sanitizer build the parts not in
// use are marked, so that a pointer or text view kept past its record's deletion is reported there
// as it would be with the heap.
inline void poison([[maybe_unused]] const void* place, [[maybe_unused]] std::size_t size)
{
#ifdef ORVAN_ASAN
    ASAN_POISON_MEMORY_REGION(place, size);
#endif
}

inline void unpoison([[maybe_unused]] const void* place, [[maybe_unused]] std::size_t size)
{
#ifdef ORVAN_ASAN
    ASAN_UNPOISON_MEMORY_REGION(place, size);
#endif
}
