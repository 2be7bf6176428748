#include "windows/foldedtextorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// memcmp with the shorter key first on a common prefix, as the sorted lists compare keys.
int compareKeys(const std::string& a, const std::string& b)
{
    return sign(std::string_view(a).compare(b));
}

std::string keyOf(std::initializer_list<std::string_view> texts)
{
    std::string key;
    for (const std::string_view text : texts)
        appendFoldedTextKey(key, text);
    return key;
}

// Case, umlauts, a character above U+FFFF, code page bytes that are no UTF-8, a cut sequence, an
// overlong form whose value is 0, DEL, prefixes and the empty text.
const std::vector<std::string> texts = {
    "", "a", "A", "ab", "aB", "a b", "Ab", "b", "z", "Z", "[", "`", "~", "\x7F", "Müller", "MÜLLER", "Muller",
    "Mueller", "Mü", "\xC3", "M\x81ller", "M\xFFller", "\xE0\x80\x80", "a\xE0\x80\x80", "\xF0\x9F\x98\x80",
    "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF", "\xCE\xA3", "\xCF\x82", "\xCF\x83", "ß", "ss", "Köln", "koln"};

} // namespace

TEST(FoldedTextOrder, KeysOrderTextsAsTheComparisonDoes)
{
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            SCOPED_TRACE(testing::PrintToString(a) + " vs " + testing::PrintToString(b));
            EXPECT_EQ(compareKeys(keyOf({a}), keyOf({b})), sign(compareFoldedText(a, b)));
        }
}

TEST(FoldedTextOrder, KeysOfSeveralColumnsOrderByTheFirstDifferentColumn)
{
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            SCOPED_TRACE(testing::PrintToString(a) + " vs " + testing::PrintToString(b));
            const int first = sign(compareFoldedText(a, b));
            const int expected = first != 0 ? first : sign(compareFoldedText(b, a));
            EXPECT_EQ(compareKeys(keyOf({a, b}), keyOf({b, a})), expected);
        }
    std::string small, large;
    appendNumberKey(small, 0x00FFFFFFu);
    appendNumberKey(large, 0x01000000u);
    EXPECT_LT(compareKeys(small, large), 0);
}
