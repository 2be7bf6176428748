/*
 * Checks resolveRelativeName against a table of cases: each gives a name, whether to shorten it, a
 * data file, and the expected absolute name, stored form and message id. A second test checks
 * resolveRelativePath, which rewrites the caller's string to the stored form and passes any
 * message id to the notifier.
 */
#include "controls/relativepath.h"

#include "platform/currentfilename.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RelativeName, ResolvesShortensAndRefuses)
{
    struct Case {
        const char* name;
        bool shorten;
        const char* dataFile;
        const char* absolute;
        const char* stored;
        unsigned long message;
    };
    // Shortening a name outside the data file's folder, which includes a case difference and
    // /general, gives 2354; shortening with no data file gives 2352. The stored form is
    // normalised, but the absolute name is kept as given.
    const std::vector<Case> cases{
        {"pics/me.bmp", false, "/gen/family.orf", "/gen/pics/me.bmp", "pics/me.bmp", 0},
        {"pics/me.bmp", true, "/gen/family.orf", "/gen/pics/me.bmp", "pics/me.bmp", 0},
        {"pics\\me.bmp", false, "/gen/family.orf", "/gen/pics/me.bmp", "pics/me.bmp", 0},   // older file
        {"/gen/pics/me.bmp", true, "/gen/family.orf", "/gen/pics/me.bmp", "pics/me.bmp", 0},
        {"/gen/./pics/x/../me.bmp", true, "/gen/family.orf", "/gen/./pics/x/../me.bmp", "pics/me.bmp", 0},
        {"/GEN/pics/me.bmp", true, "/gen/family.orf", "/GEN/pics/me.bmp", "/GEN/pics/me.bmp", 2354},
        {"/general/me.bmp", true, "/gen/family.orf", "/general/me.bmp", "/general/me.bmp", 2354},
        {"/gen/../other/me.bmp", true, "/gen/family.orf", "/gen/../other/me.bmp", "/gen/../other/me.bmp", 2354},
        {"/other/me.bmp", false, "/gen/family.orf", "/other/me.bmp", "/other/me.bmp", 0},
        {"/other/me.bmp", true, "", "/other/me.bmp", "/other/me.bmp", 2352},
        {"me.bmp", true, "", "me.bmp", "me.bmp", 2352},
        {"me.bmp", false, "", "me.bmp", "me.bmp", 0},
        {"New", false, "/gen/family.orf", "/gen/New", "New", 0},
    };
    for (const Case& c : cases) {
        // Names the failing case in each report.
        SCOPED_TRACE(std::string(c.name) + (c.shorten ? " shortened" : "") + " with " + c.dataFile);
        const RelativeName result = resolveRelativeName(c.name, c.shorten, c.dataFile);
        EXPECT_EQ(result.absolute, c.absolute);
        EXPECT_EQ(result.stored, c.stored);
        EXPECT_EQ(result.messageId, c.message);
    }
}

TEST(RelativeName, TheCallersNameBecomesRelativeAndMessagesReachTheOwner)
{
    std::vector<unsigned long> shown;
    // Collects each message id sent to the notifier.
    setRelativePathNotifier([&](QWidget*, unsigned long id) { shown.push_back(id); });
    setCurrentFileName("/data/smith/smith.orf");
    std::string name = "/data/smith/docs/letter.txt";
    EXPECT_EQ(resolveRelativePath(name, true, nullptr), "/data/smith/docs/letter.txt");
    // The caller's string now holds the form relative to /data/smith.
    EXPECT_EQ(name, "docs/letter.txt");
    std::string outside = "/tmp/x.txt";
    EXPECT_EQ(resolveRelativePath(outside, true, nullptr), "/tmp/x.txt");
    EXPECT_EQ(outside, "/tmp/x.txt");
    // Only the name outside the folder sent a message.
    EXPECT_EQ(shown, std::vector<unsigned long>{2354});
    setCurrentFileName("");
    setRelativePathNotifier(nullptr);
}
