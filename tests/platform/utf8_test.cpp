#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(Utf8, ValidatesWellFormedSequencesOnly)
{
    for (const char* good : {"", "plain", "M\xC3\xBCller", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(isValidUtf8(good));
    }
    for (const char* bad : {"M\x81ller", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xC3", "\xC3(", "\xE2\x82", "\xFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isValidUtf8(bad));
    }
}

TEST(Utf8, FindsABadByteAnywhereInALongText)
{
    // Long ASCII runs are checked several bytes at a time: a bad or cut sequence must still be found
    // at every offset, also in the last bytes after the final whole block.
    const std::string ascii(37, 'a');
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
        SCOPED_TRACE(at);
        std::string good = ascii;
        good.insert(at, "\xC3\xBC");
        EXPECT_TRUE(isValidUtf8(good));
        std::string bad = ascii;
        bad.insert(at, "\x81");
        EXPECT_FALSE(isValidUtf8(bad));
        EXPECT_FALSE(isValidUtf8(ascii.substr(0, at) + "\xE2\x82"));
        // A second sequence soon after the first, within the same eight bytes or the next ones.
        for (std::size_t gap = 0; gap <= 9; ++gap) {
            std::string twice = good;
            twice.insert(std::min(at + 2 + gap, twice.size()), "\xC3\xA4");
            EXPECT_TRUE(isValidUtf8(twice)) << gap;
            std::string badAfter = good;
            badAfter.insert(std::min(at + 2 + gap, badAfter.size()), "\xC3(");
            EXPECT_FALSE(isValidUtf8(badAfter)) << gap;
        }
    }
}

TEST(Utf8, ConvertsCodePage850)
{
    EXPECT_EQ(cp850ToUtf8("M\x81ller \xF1 \x9E \xE1"), "M\u00fcller \u00b1 \u00d7 \u00df");
    EXPECT_EQ(cp850ToUtf8("\xB0\xFE\xFF"), "\u2591\u25a0\u00a0");
    EXPECT_EQ(utf8FromStoredBytes("M\xC3\xBCller"), "M\u00fcller");  // valid text stays as it is
    EXPECT_EQ(utf8FromStoredBytes("M\x81ller"), "M\u00fcller");
}

TEST(Utf8, CutsWholeCharactersAndAtNulBytes)
{
    const std::string text = "a\u00fc\u20ac\U0001F600b";
    EXPECT_EQ(utf8Length(text), 5u);
    EXPECT_EQ(utf8Prefix(text, 2), "a\u00fc");
    EXPECT_EQ(utf8Prefix(text, 4), "a\u00fc\u20ac\U0001F600");
    EXPECT_EQ(utf8Prefix(text, 9), text);
    EXPECT_EQ(utf8Prefix("\xFF\xFEx", 2), "\xFF\xFE");
    EXPECT_EQ(cutAtNul(std::string_view("ab\0cd", 5)), "ab");
    EXPECT_EQ(cutAtNul("abc"), "abc");
}
