#include "platform/walkedname.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Reached {
    int error = 0;
    fs::path file;  // the folder's full name and the entry
};

Reached walk(const fs::path& name, LinkRule links)
{
    WalkedName walked(name, links);
    if (walked.error() != 0)
        return {walked.error(), {}};
    return {0, walked.folderPath() / walked.entry()};
}

} // namespace

// The way the kernel walks a name: relative and absolute links, "..", a link to a folder on the way,
// a file that is not there yet; and what it refuses.
TEST(WalkedName, FollowsLinksAsTheKernelDoes)
{
    TemporaryFolder top;
    const fs::path folder = fs::canonical(top.path());
    fs::create_directories(folder / "real" / "deep");
    writeWholeFile(folder / "real" / "tree.orf", "data");
    fs::create_symlink("real", folder / "folder-link");
    fs::create_symlink("real/tree.orf", folder / "relative.orf");
    fs::create_symlink(folder / "real" / "tree.orf", folder / "absolute.orf");
    fs::create_symlink("../tree.orf", folder / "real" / "deep" / "up.orf");
    fs::create_symlink("relative.orf", folder / "chain.orf");
    fs::create_symlink("real/new.orf", folder / "dangling.orf");
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    fs::create_symlink("real/", folder / "names-a-folder");
    const fs::path tree = folder / "real" / "tree.orf";
    const struct {
        fs::path name;
        LinkRule links;
        Reached reached;
    } cases[] = {
        {folder / "relative.orf", LinkRule::follow, {0, tree}},
        {folder / "absolute.orf", LinkRule::follow, {0, tree}},
        {folder / "chain.orf", LinkRule::follow, {0, tree}},
        {folder / "folder-link" / "tree.orf", LinkRule::follow, {0, tree}},
        {folder / "folder-link" / "deep" / "up.orf", LinkRule::follow, {0, tree}},
        {folder / "real" / "deep" / ".." / "tree.orf", LinkRule::follow, {0, tree}},
        {folder / "dangling.orf", LinkRule::follow, {0, folder / "real" / "new.orf"}},
        {folder / "chain.orf", LinkRule::replace, {0, folder / "chain.orf"}},
        {folder / "folder-link" / "chain.BAK", LinkRule::replace, {0, folder / "real" / "chain.BAK"}},
        {folder / "loop-a", LinkRule::follow, {ELOOP, {}}},
        {folder / "names-a-folder", LinkRule::follow, {EISDIR, {}}},
        {folder / "real" / "tree.orf" / "x", LinkRule::follow, {ENOTDIR, {}}},
        {folder / "missing" / "tree.orf", LinkRule::follow, {ENOENT, {}}},
        {fs::path("/"), LinkRule::follow, {EISDIR, {}}},
    };
    for (const auto& [name, links, reached] : cases) {
        SCOPED_TRACE(name.string());
        const Reached found = walk(name, links);
        EXPECT_EQ(found.error, reached.error) << std::strerror(found.error);
        EXPECT_EQ(found.file, reached.file);
    }
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(walk("chain.orf", LinkRule::follow).file, tree);
    fs::current_path(here);
}

// Links in sticky world-writable folders, tried as an ordinary user: a link there that another user
// planted is refused wherever it stands in the chain or in the folders on the way; the user's own
// links, and links of a folder's owner, are followed.
TEST(WalkedName, EveryLinkOfAChainIsJudgedByTheRuleForSharedFolders)
{
    const auto a = familyMember(0);
    const auto b = familyMember(1);
    if (!a || !b)
        GTEST_SKIP() << "needs the superuser, to act as two users";
    TemporaryFolder top;
    const fs::path folder = fs::canonical(top.path());
    fs::permissions(folder, fs::perms(0755));
    const fs::path first = folder / "first";
    const fs::path second = folder / "second";
    const fs::path home = folder / "home";
    const fs::path ownedByB = folder / "b's folder";
    for (const auto& shared : {first, second, ownedByB}) {
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms(01777));
    }
    ASSERT_EQ(::chown(ownedByB.c_str(), b->uid, b->gid), 0);
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), a->uid, a->gid), 0);
    const fs::path letters = home / "letters.orf";
    const auto link = [](const fs::path& target, const fs::path& name) {
        return ::symlink(target.c_str(), name.c_str()) == 0;
    };
    ASSERT_TRUE(runAs(*b, [&] {
        return link(letters, second / "planted.orf") && link(letters, first / "planted.orf") && link(home, second / "to-home")
            && link(letters, ownedByB / "owners.orf");
    }));
    ASSERT_TRUE(runAs(*a, [&] {
        return link(second / "planted.orf", first / "chain.orf") && link("../second/planted.orf", home / "chain.orf")
            && link("planted.orf", first / "same-folder.orf") && link(second / "to-home" / "letters.orf", first / "via-folder.orf")
            && link(letters, second / "mine.orf") && link(second / "mine.orf", first / "own-chain.orf")
            && link(ownedByB / "owners.orf", first / "via-owner.orf");
    }));
    const struct {
        fs::path name;
        LinkRule links;
        Reached reached;
    } cases[] = {
        {first / "chain.orf", LinkRule::follow, {EACCES, {}}},
        {home / "chain.orf", LinkRule::follow, {EACCES, {}}},
        {first / "same-folder.orf", LinkRule::follow, {EACCES, {}}},
        {first / "via-folder.orf", LinkRule::follow, {EACCES, {}}},
        {second / "to-home" / "tree.BAK", LinkRule::replace, {EACCES, {}}},
        {first / "planted.orf", LinkRule::replace, {0, first / "planted.orf"}},  // replaced, never followed
        {first / "own-chain.orf", LinkRule::follow, {0, letters}},
        {first / "via-owner.orf", LinkRule::follow, {0, letters}},
    };
    const auto steps = [&] {
        for (const auto& [name, links, reached] : cases) {
            SCOPED_TRACE(name.string());
            const Reached found = walk(name, links);
            EXPECT_EQ(found.error, reached.error) << std::strerror(found.error);
            EXPECT_EQ(found.file, reached.file);
        }
    };
    EXPECT_TRUE(runInChildProcess(steps, &*a));
}
