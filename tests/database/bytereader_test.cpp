#include "database/bytereader.h"

#include <gtest/gtest.h>

#include <sstream>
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

// A file read from a stream a window at a time reads exactly as from memory, wherever a window
// ends: numbers and tags across the edge, a string longer than the window, the end of the file.
TEST(ByteReader, AStreamReadsAsMemoryDoesAtEveryWindowSize)
{
    const std::string longText(70, 'q');
    std::string file = "MANS";
    file += std::string("\x05\x80", 2) + "abc" + '\0' + longText + '\0' + std::string("\x01\x02\x03\x04", 4)
        + "caf\xC3\xA9" + '\0' + "EVEN" + std::string("\x00", 1) + "xyz";
    // Every read of the reader in turn, as text, until the first failure.
    const auto readAll = [](ByteReader& in) {
        std::string log;
        log += in.expectChunkTag("MANS") ? "M" : "-";
        log += in.expectChunkTag("USER") ? "U" : "-";
        log += std::to_string(in.readShort()) + ",";
        log += std::string(in.readString()) + ",";
        log += std::string(in.readString()) + ",";
        log += std::to_string(in.readLong()) + ",";
        log += std::string(in.readString()) + (in.lastStringWasAscii() ? "+" : "~") + ",";
        log += in.expectChunkTag("EVEN") ? "E" : "-";
        log += std::to_string(in.readByte()) + ",";
        log += std::string(in.readBytes(2)) + ",";
        log += in.expectChunkTag("PARM") ? "P" : "-";  // past the end: no tag, no failure
        log += in.failed() ? "!" : ".";
        log += std::string(in.readBytes(2));  // one byte left: fails
        log += in.failed() ? "!" : ".";
        return log;
    };
    for (const std::size_t length : {file.size(), std::size_t(40), std::size_t(7)}) {  // whole, then truncated
        const std::string bytes = file.substr(0, length);
        ByteReader memory(bytes);
        const std::string expected = readAll(memory);
        for (std::size_t window = 1; window <= 24; ++window) {
            SCOPED_TRACE("length " + std::to_string(length) + " window " + std::to_string(window));
            std::istringstream stream("lead" + bytes);
            stream.seekg(4);
            ByteReader in(stream, window);
            EXPECT_EQ(in.remaining(), bytes.size());
            EXPECT_EQ(readAll(in), expected);
        }
    }
}
