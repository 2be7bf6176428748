/*
 * Checks two DOS-style helpers against the local system: how a strftime-style date pattern is read
 * into a day, month or year order and a separator, and how files are found by a wildcard and
 * copied.
 */
#include "platform/dosservices.h"
#include "tests/support/testsupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <gtest/gtest.h>

TEST(DosServices, DateFormatFollowsTheLocalePattern)
{
    struct Case {
        const char* pattern;
        char order;
        char separator;
    };
    // Each case pairs a pattern with the order letter and separator expected; the first date field
    // sets the order, and a pattern without one of these separators, such as the empty one or "%e
    // %b %Y", falls back to D and a dot.
    for (const Case& c : {Case{"%d.%m.%Y", 'D', '.'}, Case{"%m/%d/%y", 'M', '/'}, Case{"%F", 'Y', '-'},
                          Case{"%Y-%m-%d", 'Y', '-'}, Case{"%d/%m/%Y", 'D', '/'}, Case{"%e %b %Y", 'D', '.'},
                          Case{"", 'D', '.'}, Case{"%D", 'M', '/'}}) {
        SCOPED_TRACE(c.pattern);
        const auto format = dateFormatFromPattern(c.pattern);
        EXPECT_EQ(format.order, c.order);
        EXPECT_EQ(format.separator, c.separator);
    }
}

TEST(DosServices, FindsRegularFilesByPatternAndCopiesOverTargets)
{
    TemporaryFolder folder;
    writeWholeFile(folder / "a.orx", "say 1");
    writeWholeFile(folder / "b.ORX", "say 2");
    writeWholeFile(folder / "c.txt", "");
    std::filesystem::create_directory(folder / "d.orx");
    // The wildcard matches in any case, so b.ORX is found, while c.txt and the folder d.orx are
    // left out; the list is sorted because the check relies on no order.
    auto found = DosFindFiles(folder.path(), "*.orx");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a.orx", "b.ORX"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(DosFindFiles(folder / "missing", "*").empty());

    writeWholeFile(folder / "old.BAK", "stale");
    // Copying onto a file that exists replaces its contents.
    EXPECT_TRUE(DosCopy(folder / "a.orx", folder / "old.BAK"));
    EXPECT_EQ(readWholeFile(folder / "old.BAK"), "say 1");
    EXPECT_FALSE(DosCopy(folder / "missing.orf", folder / "x.BAK"));
    // Only a regular file is copied: a folder or a FIFO nobody writes to is refused at once.
    EXPECT_FALSE(DosCopy(folder / "d.orx", folder / "x.BAK"));
    ASSERT_EQ(::mkfifo((folder / "pipe.orf").c_str(), 0600), 0);
    EXPECT_FALSE(DosCopy(folder / "pipe.orf", folder / "x.BAK"));
    // None of the refused copies left a target file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.BAK"));
}
