#include "platform/accesshandover.h"
#include "platform/fusemount.h"
#include "platform/tempfilebeside.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// Whether this process holds the file that `file` now names open.
bool heldOpen(const std::filesystem::path& file)
{
    struct stat wanted {};
    if (::stat(file.c_str(), &wanted) != 0)
        return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat held {};
        if (::stat(entry.path().c_str(), &held) == 0 && held.st_ino == wanted.st_ino && held.st_dev == wanted.st_dev)
            return true;
    }
    return false;
}

// Judges every file to be on a FUSE mount, or on none, while it lives.
struct FuseMountsJudged {
    explicit FuseMountsJudged(bool fuse) { judgeFuseMountsForTesting(fuse); }
    ~FuseMountsJudged() { judgeFuseMountsForTesting(std::nullopt); }
};

} // namespace

// A stand-in for a FUSE mount where the machine has none: every file is judged to be on one. There
// the file the user opened is not held open, and what is handed on is its access as it was read at
// the opening, whatever the name answers since (a FUSE mount asks for an open file by its name); nor
// is the older backup held while its name is replaced. On a local disk both are held, and the
// opened file's access is asked as it is now.
TEST(OpenedFile, OnAFuseMountNothingIsHeldOpenAndWhatWasReadAtTheOpeningIsHandedOn)
{
    TemporaryFolder folder;
    const auto tree = folder / "tree.orf";
    const auto backup = folder / "tree.BAK";
    for (const bool fuse : {true, false}) {
        SCOPED_TRACE(fuse ? "FUSE" : "a local disk");
        writeWholeFile(tree, "TREE family");
        ASSERT_EQ(::chmod(tree.c_str(), 0640), 0);
        writeWholeFile(backup, "TREE older");
        const auto older = folder / "older";
        std::filesystem::create_hard_link(backup, older);  // a name to find it by once it is replaced
        const FuseMountsJudged judged(fuse);
        int error = 0;
        std::optional<FilePlace> place;
        const int descriptor = openToRead(tree, error, &place);
        ASSERT_GE(descriptor, 0) << error;
        const OpenedFile opened(descriptor, *place);
        ASSERT_EQ(::chmod(tree.c_str(), 0666), 0);
        EXPECT_EQ(heldOpen(tree), !fuse);
        HandedAccess now;
        ASSERT_EQ(opened.access(now), 0);
        EXPECT_EQ(now.status.st_mode & 0777, fuse ? 0640u : 0666u) << std::oct << now.status.st_mode;

        TempFileBeside copy(backup, LinkRule::replace);
        ASSERT_TRUE(copy.writeAll("TREE newer") && copy.syncAndClose() && copy.renameOverKeepingPrevious());
        EXPECT_EQ(heldOpen(older), !fuse);
        std::filesystem::remove(older);
    }
}
