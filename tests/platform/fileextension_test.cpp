/*
 * Checks that hasExtension matches the extension in any letter case, only at the very end of the
 * name and only when at least one character comes before the dot.
 */
#include "platform/fileextension.h"

#include <gtest/gtest.h>

TEST(FileExtension, MatchesInAnyCaseOnlyAfterAName)
{
    struct Case {
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"Family.orf", true}, {"FAMILY.ORF", true}, {"x.OrF", true},
        {".orf", false},             // only the extension
        {"orf", false}, {"", false}, {"Family.orfx", false}, {"Family.orf.bak", false},
        {"Family_orf", false}, {"Family.0rf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasExtension(c.name, ".orf"), c.matches);
    }
}
