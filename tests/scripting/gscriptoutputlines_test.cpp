/*
 * Tests GScriptOutputLines, which turns script output arriving in arbitrary chunks into lines:
 * take returns the lines that a chunk completes and keeps the unfinished part, and finish returns
 * that part if there is one. CR, LF and CR LF each end a line; a line longer than lineLimit
 * characters is cut and the rest of it dropped, and the cut never splits a UTF-8 character.
 */
#include "scripting/gscriptoutputlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Feeds the output to one splitter in pieces of chunkSize bytes, the last possibly shorter, then
// appends the unfinished tail that finish returns.
Lines splitInChunks(const std::string& output, std::size_t chunkSize)
{
    GScriptOutputLines splitter;
    Lines lines;
    for (std::size_t pos = 0; pos < output.size(); pos += chunkSize) {
        const auto more = splitter.take(std::string_view(output).substr(pos, chunkSize));
        lines.insert(lines.end(), more.begin(), more.end());
    }
    if (auto last = splitter.finish())
        lines.push_back(*last);
    return lines;
}

const std::string x255(255, 'x');

}  // namespace

// Every case gives the same lines however the pipe cuts the output: whole, byte by byte, and in the
// 255-byte reads of a small pipe buffer.
TEST(GScriptOutputLines, SplitsLinesTheSameWayForEveryChunking)
{
    struct Case {
        const char* name;
        std::string output;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"mixed line ends", "a\r\nb\n\nc\r\r\nd", {"a", "b", "", "c", "d"}},
        {"output ends with a line end", "one\ntwo\n", {"one", "two"}},
        {"CR alone ends a line", "a\rb\r", {"a", "b"}},
        {"CR LF LF keeps the empty line", "a\r\n\nb", {"a", "", "b"}},
        {"long line cut, next line whole", std::string(600, 'y') + "\nnext\n", {std::string(255, 'y'), "next"}},
        {"exactly 255 with CR LF shows once", x255 + "\r\nnext", {x255, "next"}},
        // SAY ends lines with LF only: a 255-character line must not swallow the next one.
        {"LF after a full line ends it", x255 + "\nnext\n", {x255, "next"}},
        {"empty line after 254 characters", std::string(254, 'z') + "\n\nafter", {std::string(254, 'z'), "", "after"}},
        {"510 characters, two reads without a line end", std::string(510, 'w') + "\nnext",
         {std::string(255, 'w'), "next"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        // Chunk sizes of 1, 2 and 255 bytes, plus one larger than the whole output, so that it
        // arrives in a single take.
        for (const std::size_t chunkSize : {std::size_t(1), std::size_t(2), std::size_t(255), c.output.size() + 1}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunkSize));
            EXPECT_EQ(splitInChunks(c.output, chunkSize), c.lines);
        }
    }
}

TEST(GScriptOutputLines, CountsTheLimitInCharactersAndNeverCutsOneInHalf)
{
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\xC3\xBC";   // ü, two bytes
    // Chunks of 7 bytes end in the middle of a two-byte character, so the limit has to be counted
    // in characters across reads.
    const auto lines = splitInChunks(umlauts + "\nok", 7);
    ASSERT_EQ(lines.size(), 2u);
    // The 300 characters are cut to lineLimit characters, which is twice as many bytes.
    EXPECT_EQ(lines[0].size(), 2u * GScriptOutputLines::lineLimit);
    EXPECT_EQ(lines[1], "ok");
}

TEST(GScriptOutputLines, CRSplitFromItsLFBetweenReadsIsOneLineEnd)
{
    GScriptOutputLines splitter;
    // The CR already ends the line; the LF at the start of the next read completes the same line
    // end instead of adding an empty line, and nothing is left over for finish.
    EXPECT_EQ(splitter.take("first\r"), Lines{"first"});
    EXPECT_EQ(splitter.take("\nsecond\n"), Lines{"second"});
    EXPECT_FALSE(splitter.finish().has_value());
}
