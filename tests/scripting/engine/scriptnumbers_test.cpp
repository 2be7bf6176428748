/*
 * Checks that leadingNumber reads a signed decimal prefix after blanks, gives 0 without one and
 * saturates at plus or minus the int64 maximum, while leadingIdentifier saturates at 4294967295
 * and reads a negative as 0.
 */
#include "scripting/engine/grexxcall.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ScriptNumbers, ReadTheLeadingPartAndSaturate)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"12", 12},      {"  \t7x", 7},   {"+5", 5},  {"-5", -5},          {"x5", 0},
        {"", 0},         {"-", 0},        {"1.9", 1}, {"99999999999999999999999", most},
        {"-99999999999999999999999", -most}, {"0012", 12},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(leadingNumber(text), value) << text;
    EXPECT_EQ(leadingIdentifier("4000000000"), 4000000000u);
    EXPECT_EQ(leadingIdentifier("5000000000"), 4294967295u);
    EXPECT_EQ(leadingIdentifier("-5"), 0u);
}
