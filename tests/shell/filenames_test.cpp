#include "shell/backupname.h"
#include "shell/commandline.h"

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

TEST(CommandLine, RelativeNamesAreTakenFromTheProgramFolder)
{
    EXPECT_EQ(dataFileFromArgument("FAMILY.ORF", "/opt/app"), "/opt/app/FAMILY.ORF");
    EXPECT_EQ(dataFileFromArgument("sub/FAMILY.ORF", "/opt/app"), "/opt/app/sub/FAMILY.ORF");
    EXPECT_EQ(dataFileFromArgument("/data/FAMILY.ORF", "/opt/app"), "/data/FAMILY.ORF");
    EXPECT_EQ(dataFileFromArgument("FAMILY.ORF", ""), "FAMILY.ORF");
}
