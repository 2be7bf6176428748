#include "scripting/engine/grexxcall.h"
#include "scripting/engine/gscriptoutputlines.h"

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

namespace {

std::vector<std::string> linesOf(const std::vector<std::string>& chunks)
{
    GScriptOutputLines splitter;
    std::vector<std::string> lines;
    for (const auto& chunk : chunks)
        for (auto& line : splitter.take(chunk))
            lines.push_back(std::move(line));
    if (auto last = splitter.finish())
        lines.push_back(*last);
    return lines;
}

}  // namespace

TEST(ScriptOutputLines, SplitsAtEveryKindOfLineEnd)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(linesOf({"a\r\nb\n\nc\r\r\nd"}), (Lines{"a", "b", "", "c", "d"}));
    EXPECT_EQ(linesOf({"a\r", "\nb\r", "\r", "\nc\n"}), (Lines{"a", "b", "c"}));
    EXPECT_EQ(linesOf({"a\n", "\nb"}), (Lines{"a", "", "b"}));
}

TEST(ScriptOutputLines, KeepsTheFirst255CharactersOfALongLine)
{
    using Lines = std::vector<std::string>;
    const std::string x255(255, 'x');
    EXPECT_EQ(linesOf({std::string(600, 'x') + "\nnext\n"}), (Lines{x255, "next"}));
    EXPECT_EQ(linesOf({x255 + "\r\nnext\n"}), (Lines{x255, "next"}));
    EXPECT_EQ(linesOf({x255, "\n", "next\n"}), (Lines{x255, "next"}));   // SAY ends lines with LF alone
    EXPECT_EQ(linesOf({std::string(254, 'y') + "\n\n"}), (Lines{std::string(254, 'y'), ""}));
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "ä";
    const auto lines = linesOf({umlauts.substr(0, 301), umlauts.substr(301) + "\n"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 2 * 255u);
}
