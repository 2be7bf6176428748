#include "database/bytereader.h"

#include <gtest/gtest.h>

#include <string>

// Strings are looked for eight bytes at a time: every length, every place of the 0 byte within a
// word, a high byte anywhere (or none), and the last bytes of the file must all come out right.
TEST(ByteReader, ReadsStringsAndTellsPlainAsciiAtEveryLengthAndOffset)
{
    for (std::size_t lead = 0; lead < 8; ++lead) {
        for (std::size_t length = 0; length <= 20; ++length) {
            for (std::size_t high = 0; high <= length; ++high) {  // high == length: none
                std::string text(length, 'a');
                if (high < length)
                    text[high] = '\xE9';
                const std::string bytes = std::string(lead, 'x') + text + '\0' + "\xFFtail";
                ByteReader in(bytes);
                in.skip(lead);
                SCOPED_TRACE("lead " + std::to_string(lead) + " length " + std::to_string(length) + " high "
                             + std::to_string(high));
                EXPECT_EQ(in.readString(), text);
                EXPECT_EQ(in.lastStringWasAscii(), high == length);
                EXPECT_EQ(in.readByte(), 0xFF);
                EXPECT_FALSE(in.failed());
            }
        }
    }
}

TEST(ByteReader, AStringWithoutItsZeroByteFailsAtAnyLength)
{
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string bytes(length, 'a');
        ByteReader in(bytes);
        EXPECT_TRUE(in.readString().empty());
        EXPECT_TRUE(in.failed()) << length;
    }
    const std::string bytes("ab\0cd", 5);
    ByteReader in(bytes);
    EXPECT_EQ(in.readString(), "ab");
    EXPECT_TRUE(in.readString().empty());
    EXPECT_TRUE(in.failed());
}
