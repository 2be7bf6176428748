#include "shell/backupname.h"
#include "shell/commandline.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

TEST(BackupName, KeepsFolderAndCaseAndReplacesOnlyATrailingOrf)
{
    const struct {
        const char* dataFile;
        const char* backup;
    } cases[] = {
        {"/data/Family.orf", "/data/Family.BAK"},
        {"/data/FAMILY.ORF", "/data/FAMILY.BAK"},
        {"/data/Family.Orf", "/data/Family.BAK"},
        {"/data/tree.dat", "/data/tree.dat.BAK"},
        {"/data/a.orf/b.orf", "/data/a.orf/b.BAK"},
        {"/data/x.orf.txt", "/data/x.orf.txt.BAK"},
        {"/data/.orf", "/data/.orf.BAK"},
        {"relative.orf", "relative.BAK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataFile);
        EXPECT_EQ(backupFileName(c.dataFile).string(), c.backup);
    }
}

TEST(CommandLine, ARelativeNameIsTakenFromTheCurrentFolderThenFromBesideTheProgram)
{
    TemporaryFolder current;
    TemporaryFolder program;
    writeWholeFile(current / "here.orf", "");
    writeWholeFile(current / "both.orf", "");
    writeWholeFile(program / "both.orf", "");
    writeWholeFile(program / "beside.orf", "");
    std::filesystem::create_directory(current / "sub");
    std::filesystem::create_directory(current / "inner");
    std::filesystem::create_directory_symlink(program.path(), current / "away");
    writeWholeFile(current / "sub/nested.orf", "");
    std::filesystem::create_symlink("gone.orf", current / "dangling.orf");
    writeWholeFile(program / "dangling.orf", "");

    const struct {
        std::string argument;
        std::filesystem::path expected;
    } cases[] = {
        {"here.orf", current / "here.orf"},
        {"sub/nested.orf", current / "sub/nested.orf"},
        {"both.orf", current / "both.orf"},             // the current folder's comes first
        {"beside.orf", program / "beside.orf"},         // only beside the program
        {"missing.orf", current / "missing.orf"},       // in neither: the open names where it looked
        {"dangling.orf", current / "dangling.orf"},     // a link there is what the user named
        {(program / "both.orf").string(), program / "both.orf"},
        {"/nowhere/x.orf", "/nowhere/x.orf"},
        // A plain path, for the title: "." taken out, and ".." with the folder before it; after a
        // link, or a name that is not there, ".." means what the system makes of it, and stays.
        {"inner/../here.orf", current / "here.orf"},
        {"./sub/./nested.orf", current / "sub/nested.orf"},
        {(current / "inner/../here.orf").string(), current / "here.orf"},
        {"away/../here.orf", current / "away/../here.orf"},
        {"/nowhere/inner/../x.orf", "/nowhere/inner/../x.orf"},
        {"-x.orf", current / "-x.orf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(dataFileFromArgument(c.argument, current.path(), program.path()), c.expected.string());
    }
    // Without a current folder (removed while the shell stood in it) or a program folder.
    EXPECT_EQ(dataFileFromArgument("beside.orf", "", program.path()), (program / "beside.orf").string());
    EXPECT_EQ(dataFileFromArgument("missing.orf", "", program.path()), "missing.orf");
    EXPECT_EQ(dataFileFromArgument("here.orf", current.path(), ""), (current / "here.orf").string());
    // From a sub folder, "../" means its parent (the current folder is the sub folder here).
    EXPECT_EQ(dataFileFromArgument("../here.orf", current / "inner", program.path()), (current / "here.orf").string());
}

TEST(CommandLine, TheFirstArgumentNamesTheFileAfterAnEndOfOptionsOrAsksForTheUsage)
{
    using Arguments = std::vector<std::string>;
    const struct {
        Arguments arguments;
        std::optional<std::string> file;
        bool usage;
    } cases[] = {
        {{}, std::nullopt, false},
        {{"family.orf", "ignored.orf"}, "family.orf", false},
        {{"-x.orf"}, "-x.orf", false},               // a name with a dash, as it stands
        {{"--", "-x.orf"}, "-x.orf", false},         // the usual end of options
        {{"--", "--help"}, "--help", false},
        {{"--"}, std::nullopt, false},
        {{"--help"}, std::nullopt, true},
        {{"-h", "family.orf"}, std::nullopt, true},
        {{"family.orf", "--help"}, "family.orf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine line = readCommandLine(c.arguments);
        EXPECT_EQ(line.dataFile, c.file);
        EXPECT_EQ(line.showUsage, c.usage);
    }
    EXPECT_NE(std::string(usageLine()).find("orvan"), std::string::npos);
}
