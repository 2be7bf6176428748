/*
 * Tests the script manager's list of recently added scripts, its loading and saving of that list
 * and of the script window settings in the profile sections REXXSCRIPTS and REXX, the reading of
 * script headers, and the check for plain script names. Each fixture test works in a temporary
 * folder with an ORXs subfolder, which it passes to the manager as its script folder. The fixture
 * also clears the global window rectangle and font and selects the English texts, so tests do not
 * see values left by earlier ones.
 */
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "platform/iresourcelibrary.h"
#include "scripting/engine/gscriptmanager.h"
#include "scripting/engine/scriptfolder.h"
#include "scripting/engine/scriptheader.h"
#include "tests/scripting/engine/scriptfixture.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class ScriptManagerTest : public testing::Test {
protected:
    ScriptManagerTest()
    {
        // Header reading picks the language section named by the current resource library, so each
        // test starts out in English.
        loadEnglishTexts();
        // loadSettings writes these globals, and TakesTheWindowRectangleAndFontOnlyWhenComplete
        // expects a width of 0 while the stored rectangle is incomplete.
        scriptWindowRect = {};
        scriptWindowFont = {};
        std::filesystem::create_directory(folder / "ORXs");
    }
    std::filesystem::path scripts() const { return folder / "ORXs"; }
    void writeScriptFile(const std::string& name, const std::string& text)
    {
        writeWholeFile(scripts() / name, text);
    }

    TemporaryFolder folder;
};

// Loads the settings as start-up does: a missing key ends the loader, and is ignored.
void load(GScriptManager& manager, const IProfile& profile)
{
    try {
        manager.loadSettings(profile);
    } catch (const IException&) {
    }
}

}  // namespace

TEST_F(ScriptManagerTest, KeepsTheSixteenLastAddedScripts)
{
    GScriptManager manager(scripts());
    EXPECT_EQ(scriptManagerPointer, &manager);
    // Seventeen additions, one more than the list holds, so the oldest entry, s1.orx, must be
    // dropped.
    for (int i = 1; i <= 17; ++i)
        manager.add("s" + std::to_string(i) + ".orx", "Title  " + std::to_string(i) + "\n line");
    ASSERT_EQ(manager.count(), 16u);
    // Entries are counted from 1, so entry 1 is now s2.orx.
    EXPECT_EQ(manager.entry(1, true), "s2.orx");
    EXPECT_EQ(manager.entry(16, true), "s17.orx");
    // The title "Title  17\n line" comes back as "Title 17 line": the newline and the run of
    // spaces each become one space.
    EXPECT_EQ(manager.entry(16, false), "Title 17 line");
    // An index past the end yields an empty string rather than failing.
    EXPECT_EQ(manager.entry(17, true), "");
    EXPECT_TRUE(manager.contains("s5.orx"));
    EXPECT_FALSE(manager.contains("s1.orx"));
    // Name matching is case-sensitive: "S5.orx" does not match "s5.orx".
    EXPECT_FALSE(manager.contains("S5.orx"));
}

TEST_F(ScriptManagerTest, LoadsPlainScriptNamesAndKeepsThoseWhoseFileIsGone)
{
    writeScriptFile("a.orx", "/* <info><English:desc:English><English:Alpha:English> */");
    writeScriptFile("b.orx", "say 'no header'");
    writeWholeFile(folder / "outside.orx", "say 'outside'");
    std::filesystem::create_directory(scripts() / "dir.orx");
    IProfile profile((folder / "test.ini").string());
    // Keys 3, 4 and 10 point outside the script folder and key 6 has the wrong extension, so these
    // are dropped. The non-numeric key "x" and the second "a.orx" are kept, in stored order.
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"7", "a.orx"},          {"x", "b.orx"},     {"3", "../outside.orx"}, {"4", (folder / "outside.orx").string()},
        {"5", "missing.orx"},    {"6", "a.txt"},     {"8", "dir.orx"},        {"9", "a.orx"},
        {"10", "..\\outside.orx"},
    };
    for (const auto& [key, value] : stored)
        profile.addOrReplaceElementWithKey(key, value, "REXXSCRIPTS");
    GScriptManager manager(scripts());
    load(manager, profile);
    // A file without a header is titled by its name. A missing file and a directory get an empty
    // title but stay in the list.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.orx", "Alpha"}, {"b.orx", "b.orx"}, {"missing.orx", ""}, {"dir.orx", ""}, {"a.orx", "Alpha"},
    };
    ASSERT_EQ(manager.count(), expected.size());
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        EXPECT_EQ(manager.entry(i, true), expected[i - 1].first) << i;
        EXPECT_EQ(manager.entry(i, false), expected[i - 1].second) << i;
    }

    // Saved again as they were, so that a script back in its place is offered again.
    manager.saveSettings(profile);
    // Saving numbers the entries from 1 again: a.orx, b.orx, then missing.orx under key 3.
    EXPECT_EQ(profile.elementWithKey("3", "REXXSCRIPTS"), "missing.orx");
}

TEST_F(ScriptManagerTest, KeepsTheListWhenTheWholeScriptFolderIsGone)
{
    IProfile profile((folder / "test.ini").string());
    profile.addOrReplaceElementWithKey("1", std::string("report.orx"), "REXXSCRIPTS");
    // The script folder does not exist at all; the entry is still kept, with an empty title.
    GScriptManager manager(folder / "unmounted" / "ORXs");
    load(manager, profile);
    ASSERT_EQ(manager.count(), 1u);
    EXPECT_EQ(manager.entry(1, true), "report.orx");
    EXPECT_EQ(manager.entry(1, false), "");
}

TEST_F(ScriptManagerTest, TakesTheWindowRectangleAndFontOnlyWhenComplete)
{
    IProfile profile((folder / "test.ini").string());
    // MINY is left out on purpose, so the rectangle is incomplete and must not be taken.
    for (const auto& [key, value] : {std::pair{"MAXY", 500}, {"MAXX", 600}, {"MINX", 10}})
        profile.addOrReplaceElementWithKey(key, value, "REXX");
    GScriptManager manager(scripts());
    load(manager, profile);
    EXPECT_EQ(scriptWindowRect.width(), 0);
    EXPECT_EQ(scriptWindowFont.faceName, "System VIO");

    // With MINY added the rectangle is complete, but without FONTSIZE the font is still not taken.
    profile.addOrReplaceElementWithKey("MINY", 20, "REXX");
    profile.addOrReplaceElementWithKey("FONTNAME", "Courier", "REXX");
    load(manager, profile);
    EXPECT_EQ(scriptWindowRect.minX, 10);
    EXPECT_EQ(scriptWindowRect.minY, 20);
    EXPECT_EQ(scriptWindowRect.maxX, 600);
    EXPECT_EQ(scriptWindowRect.maxY, 500);
    EXPECT_EQ(scriptWindowFont.faceName, "System VIO");

    profile.addOrReplaceElementWithKey("FONTSIZE", 12, "REXX");
    load(manager, profile);
    EXPECT_EQ(scriptWindowFont.faceName, "Courier");
    EXPECT_EQ(scriptWindowFont.pointSize, 12);
}

TEST_F(ScriptManagerTest, SavingReplacesEveryStoredEntry)
{
    const auto path = (folder / "test.ini").string();
    {
        IProfile profile(path);
        // Old keys 7, x and 20 lie outside 1 to 4, so they show that saving removes every stored
        // key rather than only overwriting some.
        for (const auto& key : {"1", "2", "7", "x", "20"})
            profile.addOrReplaceElementWithKey(key, std::string("old.orx"), "REXXSCRIPTS");
        GScriptManager manager(scripts());
        for (const auto& file : {"a.orx", "b.orx", "c.orx", "d.orx"})
            manager.add(file, "");
        scriptWindowRect = IRectangle(1, 2, 3, 4);
        manager.saveSettings(profile);
        profile.flush();
    }
    IProfile again(path);
    EXPECT_EQ(again.keys("REXXSCRIPTS"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(again.elementWithKey("4", "REXXSCRIPTS"), "d.orx");
    // IRectangle(1, 2, 3, 4) is saved as MINX 1, MINY 2, MAXX 3 and MAXY 4, so MAXY reads back as
    // 4.
    EXPECT_EQ(again.keys("REXX"), (std::vector<std::string>{"MINX", "MINY", "MAXX", "MAXY", "FONTNAME", "FONTSIZE"}));
    EXPECT_EQ(again.integerWithKey("MAXY", "REXX"), 4);
}

TEST_F(ScriptManagerTest, ReadsTheHeaderInTheUserInterfaceLanguage)
{
    // Three tags in turn give info, description and title. A tag holding language sections yields
    // the text of the current language.
    writeScriptFile("demo.orx", "/* <Demo by the authors>\n<English:Lists all persons^one per line:English>\n"
                                "<English:List persons:English> */\nsay 'x'\n");
    writeScriptFile("tight.orx", "<i><d><Deutsch:Personenliste:Deutsch English:Person list:English>");
    writeScriptFile("long.orx", "<i><d><English:" + std::string(60, 't') + ":English>");
    writeScriptFile("plain.orx", "<info><no tags><no tags either>");
    writeScriptFile("short.orx", "<only info>");

    ScriptHeader demo;
    ASSERT_TRUE(readScriptHeader(scripts(), "demo.orx", demo));
    EXPECT_EQ(demo.title, "List persons");
    EXPECT_EQ(demo.info, "Demo by the authors");
    EXPECT_EQ(demo.description, "Lists all persons^one per line");

    ScriptHeader tight;
    ASSERT_TRUE(readScriptHeader(scripts(), "tight.orx", tight));
    EXPECT_EQ(tight.title, "Person list");
    // The new resource library names the current language "Deutsch", so the same header now gives
    // the German title.
    const auto german = folder / "de.rc";
    writeWholeFile(german, "TEXT 2571 \"Deutsch\"\n");
    const auto module = IResourceLibrary::fromFile(german);
    resourceLibrary = module.get();
    ASSERT_TRUE(readScriptHeader(scripts(), "tight.orx", tight));
    EXPECT_EQ(tight.title, "Personenliste");
    // Back to English, so that the checks below and the following tests read English sections.
    resourceLibrary = nullptr;
    loadEnglishTexts();

    ScriptHeader other;
    ASSERT_TRUE(readScriptHeader(scripts(), "long.orx", other));
    // A 60-character title is cut to 39 characters.
    EXPECT_EQ(other.title, std::string(39, 't'));
    ASSERT_TRUE(readScriptHeader(scripts(), "plain.orx", other));
    EXPECT_EQ(other.title, "plain.orx");
    EXPECT_EQ(other.description, "no tags");
    // short.orx has only an info tag, so the description passed in stays "d".
    ScriptHeader kept{"t", "i", "d"};
    ASSERT_TRUE(readScriptHeader(scripts(), "short.orx", kept));
    EXPECT_EQ(kept.info, "only info");
    EXPECT_EQ(kept.description, "d");
    EXPECT_FALSE(readScriptHeader(scripts(), "missing.orx", kept));
    // The path resolves to an existing script but contains "..", so it is refused.
    EXPECT_FALSE(readScriptHeader(folder.path(), "../ORXs/demo.orx", kept));
}

TEST(ScriptFolder, AcceptsOnlyPlainScriptNames)
{
    // The ".orx" extension matches in any case but needs a non-empty name before it. Any path
    // part, including a trailing slash or a backslash, is refused.
    for (const char* name : {"a.orx", "family report.orx", "x.y.orx", "OLD.ORX", "b.Orx"})
        EXPECT_TRUE(isPlainScriptName(name)) << name;
    for (const char* name : {"", ".orx", ".ORX", "a.txt", "a.orxx", "a.or", "../a.orx", "/etc/a.orx", "sub/a.orx", "..\\a.orx", "a.orx/"})
        EXPECT_FALSE(isPlainScriptName(name)) << name;
    EXPECT_EQ(scriptFolder().filename(), "ORXs");
}
