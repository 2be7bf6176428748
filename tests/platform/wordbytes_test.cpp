#include "platform/wordbytes.h"

#include <gtest/gtest.h>

#include <string>

TEST(WordBytes, FindsTheFirstZeroAndTheFirstHighByteInMemoryOrder)
{
    for (std::size_t at = 0; at < wordBytes; ++at) {
        SCOPED_TRACE(at);
        // 0x80 and 0xFF bytes before the 0 byte are not taken for it; the 0x01 after it is the byte
        // the trick marks falsely, which must not move the answer.
        std::string bytes(wordBytes, '\x80');
        if (at > 0)
            bytes[at - 1] = '\xFF';
        bytes[at] = '\0';
        if (at + 1 < wordBytes)
            bytes[at + 1] = '\x01';
        EXPECT_EQ(firstMarkedByte(zeroByteMarks(loadWord(bytes.data()))), at);

        std::string text(wordBytes, 'a');
        EXPECT_EQ(highBitMarks(loadWord(text.data())), 0u);
        text[at] = '\xC3';
        EXPECT_EQ(firstMarkedByte(highBitMarks(loadWord(text.data()))), at);
    }
    EXPECT_EQ(zeroByteMarks(loadWord("abcdefgh")), 0u);
    EXPECT_EQ(firstBytesOf(loadWord("abcdefgh"), 0), 0u);
    EXPECT_EQ(firstBytesOf(loadWord("abcdefgh"), 3), loadWord("abc\0\0\0\0\0"));
    EXPECT_EQ(firstBytesOf(loadWord("abcdefgh"), 8), loadWord("abcdefgh"));
}
