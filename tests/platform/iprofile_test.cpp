/*
 * Tests IProfile, settings grouped by application in a file in a temporary folder: lookups that
 * fail throw IException, range-checked integers fall back, values and key order survive a flush
 * and a reread, and a failed write gives its reason and leaves the old file. Where the suite runs
 * as superuser, writes that permissions must refuse run as another user, since the superuser
 * ignores them.
 */
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

TEST(IProfile, MissingKeysAndUnreadableIntegersThrow)
{
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    // The calls below that name no application use MAIN.
    profile.setDefaultApplicationName("MAIN");
    EXPECT_THROW(profile.integerWithKey("MINX"), IException);
    EXPECT_THROW(profile.elementWithKey("MINX", "OTHER"), IException);
    // Empty, trailing junk, letters, overflow and a fraction all throw, while surrounding spaces
    // are accepted, as GOOD shows.
    for (const char* bad : {"", "12x", "x", "99999999999999999999999", "1.5"}) {
        SCOPED_TRACE(bad);
        profile.addOrReplaceElementWithKey("BAD", std::string(bad));
        EXPECT_THROW(profile.integerWithKey("BAD"), IException);
    }
    profile.addOrReplaceElementWithKey("GOOD", std::string(" -42 "));
    EXPECT_EQ(profile.integerWithKey("GOOD"), -42);
}

TEST(IProfile, ASettingOutOfItsRangeGivesTheFallback)
{
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    profile.setDefaultApplicationName("MAIN");
    // Range 0 to 15, fallback 9: both bounds are inclusive, and -1, 16, overflow, letters and
    // empty give 9; only a missing key throws.
    const std::pair<const char*, long> cases[] = {{"0", 0}, {"15", 15}, {"7", 7}, {"-1", 9}, {"16", 9},
                                                  {"99999", 9}, {"x", 9}, {"", 9}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        profile.addOrReplaceElementWithKey("VALUE", std::string(text));
        EXPECT_EQ(profile.integerInRange("VALUE", 0, 15, 9), expected);
    }
    EXPECT_THROW(profile.integerInRange("MISSING", 0, 15, 9), IException);
}

TEST(IProfile, ValuesRoundTripThroughTheFileInKeyOrder)
{
    TemporaryFolder folder;
    const auto path = (folder / "ORVAN.INI").string();
    std::string everyByte;
    // Bytes 1 to 255, so every separator, bracket and line break the file's own syntax uses must
    // survive the round trip.
    for (int c = 1; c < 256; ++c)
        everyByte += char(c);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"7", "first.orx"}, {"x", " leading and trailing "}, {"a=b[c]", everyByte}, {"#key", "\\x41"}, {"EMPTY", ""}};
    {
        IProfile profile(path);
        for (const auto& [key, value] : values)
            profile.addOrReplaceElementWithKey(key, value, "REXXSCRIPTS");
        profile.addOrReplaceElementWithKey("MINX", 120L, "MAIN");
        // A value with an embedded NUL comes back cut at it, as "ab".
        profile.addOrReplaceElementWithKey("CUT", std::string("ab\0cd", 5), "MAIN");
        profile.flush();
    }
    IProfile again(path);
    std::vector<std::string> keys;
    for (const auto& [key, value] : values) {
        keys.push_back(key);
        EXPECT_EQ(again.elementWithKey(key, "REXXSCRIPTS"), value) << key;
    }
    // Insertion order: sorted, "#key" would come before "7".
    EXPECT_EQ(again.keys("REXXSCRIPTS"), keys);
    EXPECT_EQ(again.integerWithKey("MINX", "MAIN"), 120);
    EXPECT_EQ(again.elementWithKey("CUT", "MAIN"), "ab");
}

TEST(IProfile, DeletingAnApplicationLeavesNoOldKeys)
{
    TemporaryFolder folder;
    const auto path = (folder / "ORVAN.INI").string();
    {
        // No flush here: the profile destroyed at the end of the scope has to write the file for
        // the next one to read it.
        IProfile profile(path);
        profile.addOrReplaceElementWithKey("1", std::string("a.orx"), "REXXSCRIPTS");
        profile.addOrReplaceElementWithKey("2", std::string("b.orx"), "REXXSCRIPTS");
    }
    {
        IProfile profile(path);
        // The whole group goes, so key 2 read from the file is not written back.
        profile.deleteElementsWithApplication("REXXSCRIPTS");
        profile.addOrReplaceElementWithKey("1", std::string("c.orx"), "REXXSCRIPTS");
    }
    IProfile again(path);
    EXPECT_EQ(again.keys("REXXSCRIPTS"), std::vector<std::string>{"1"});
    EXPECT_EQ(again.elementWithKey("1", "REXXSCRIPTS"), "c.orx");
}

// A folder in the profile's place, which also the superuser cannot write: the reason travels along.
TEST(IProfile, AProfileThatCannotBeWrittenSaysWhy)
{
    TemporaryFolder folder;
    IProfile profile((folder / "ORVAN.INI").string());
    profile.addOrReplaceElementWithKey("MINX", 2L, "MAIN");
    // A directory now takes the profile's path, so the write fails with EISDIR even for the
    // superuser, and the message carries the path and that reason.
    std::filesystem::create_directory(folder / "ORVAN.INI");
    try {
        profile.flush();
        ADD_FAILURE() << "no exception";
    } catch (const IException& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "profile " + (folder / "ORVAN.INI").string() + " cannot be written: " + std::strerror(EISDIR));
    }
    std::filesystem::remove(folder / "ORVAN.INI");
}

TEST(IProfile, AProfileThatCannotBeWrittenThrowsOnFlushAndKeepsTheOldFile)
{
    TemporaryFolder folder;
    const auto path = folder / "ORVAN.INI";
    writeWholeFile(path, "[MAIN]\nMINX=1\n");
    IProfile profile(path.string());
    profile.addOrReplaceElementWithKey("MINX", 2L, "MAIN");
    // The owner may only read and enter the folder, so nothing new can be created in it next to
    // the profile.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto flushRefused = [&] { EXPECT_THROW(profile.flush(), IException); };
    // The superuser writes anywhere: the flush runs as the ordinary user whose folder it is.
    if (::geteuid() == 0) {
        const auto user = outsider();
        if (!user)
            GTEST_SKIP() << "needs an ordinary user to write as, whose number this user namespace maps";
        // Folder and file both belong to that user, so the owner bits are the ones that apply to
        // the child.
        ASSERT_EQ(::chown(folder.path().c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(::chown(path.c_str(), user->uid, user->gid), 0);
        EXPECT_TRUE(runInChildProcess(flushRefused, &*user));
    } else {
        flushRefused();
    }
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    // The original bytes show that the refused flush left the old file whole.
    EXPECT_EQ(readWholeFile(path), "[MAIN]\nMINX=1\n");
}

// The profile is read through the same judged walk as it is written: in a folder that others may
// write into, the user's own link leads to it, and a link that another user planted there is not
// followed for reading either.
TEST(IProfile, IsReadThroughTheLinksThatItIsWrittenThrough)
{
    if (::geteuid() != 0 || !nobodyId())
        GTEST_SKIP() << "needs the superuser, to plant a link as the user nobody";
    TemporaryFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    // 01777: writable by everyone, with the sticky bit, as a shared folder is.
    std::filesystem::permissions(shared, std::filesystem::perms(01777));
    const auto settings = folder / "settings.ini";
    writeWholeFile(settings, "[MAIN]\nKEY=mine\n");
    const auto own = shared / "own.ini";
    const auto planted = shared / "planted.ini";
    std::filesystem::create_symlink(settings, own);
    // Made as nobody, so the planted link's owner is not the owner of the settings file.
    ASSERT_TRUE(runAsNobody([&] { return ::symlink(settings.c_str(), planted.c_str()) == 0; }));
    EXPECT_EQ(IProfile(own.string()).elementWithKey("KEY", "MAIN"), "mine");
    // Building the profile reads it, so the refusal comes from the constructor.
    EXPECT_THROW(IProfile{planted.string()}, IException);
}
