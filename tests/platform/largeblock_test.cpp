/*
 * Checks LargeBlock's two backings: small sizes come from the heap and leave mappedBytes()
 * unchanged, large ones are mapped at largePage alignment in whole large pages. A move hands the
 * mapping over and empties the source, and shrink() gives back whole small pages of a mapping but
 * leaves heap memory as it is.
 */
#include "platform/largeblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

TEST(LargeBlock, LargeBlocksAreMappedOnLargePageBoundariesAndGivenBack)
{
    const std::size_t before = LargeBlock::mappedBytes();
    {
        LargeBlock small(1000);
        EXPECT_EQ(LargeBlock::mappedBytes(), before);  // heap memory
        std::memset(small.data(), 1, small.size());

        LargeBlock large(5 * 1024 * 1024 + 3);
        EXPECT_EQ(large.size(), 5u * 1024 * 1024 + 3);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.data()) % LargeBlock::largePage, 0u);
        // 5 MiB and 3 bytes are counted as 6 MiB of mapping.
        EXPECT_EQ(LargeBlock::mappedBytes(), before + 6 * 1024 * 1024);
        large.data()[0] = 'a';
        large.data()[large.size() - 1] = 'z';  // both ends are usable

        LargeBlock moved(std::move(large));
        EXPECT_EQ(moved.data()[moved.size() - 1], 'z');
        EXPECT_EQ(large.data(), nullptr);
        EXPECT_EQ(LargeBlock::mappedBytes(), before + 6 * 1024 * 1024);

        moved.shrink(5000);  // whole small pages are kept, the bytes in them untouched
        // 5000 bytes are kept as two whole small pages, and only those stay counted.
        EXPECT_EQ(moved.capacity(), 2 * LargeBlock::smallPage);
        EXPECT_EQ(moved.data()[0], 'a');
        moved.data()[moved.capacity() - 1] = 'y';
        EXPECT_EQ(LargeBlock::mappedBytes(), before + 2 * LargeBlock::smallPage);
        small.shrink(10);
        EXPECT_EQ(small.capacity(), 1000u);  // heap memory stays as it is
    }
    EXPECT_EQ(LargeBlock::mappedBytes(), before);
}
