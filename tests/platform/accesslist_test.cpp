#include "platform/accesslist.h"
#include "platform/accesshandover.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <linux/posix_acl.h>

namespace {

std::string bigEndian(std::uint32_t word)
{
    return {char(word >> 24), char(word >> 16 & 0xff), char(word >> 8 & 0xff), char(word & 0xff)};
}

// One entry of an NFSv4 list: allow (0) or deny (1), the flags, the access mask and the principal.
std::string nfs4Entry(std::uint32_t type, std::uint32_t flags, std::uint32_t mask, const std::string& principal)
{
    std::string padded = principal;
    padded.resize((principal.size() + 3) / 4 * 4, '\0');
    return bigEndian(type) + bigEndian(flags) + bigEndian(mask) + bigEndian(std::uint32_t(principal.size())) + padded;
}

constexpr std::uint32_t groupFlag = 0x40;  // the principal is a group

} // namespace

// The bits a POSIX list stands for: the group's are the mask where there is one.
TEST(AccessList, APosixListStandsForTheBitsOfItsOwnerMaskAndOthers)
{
    EXPECT_EQ(AccessList::fromPosixValue(accessListGranting(0604, 12345, 6)).mode(), mode_t(0664));
    const std::string withoutMask = accessListGranting(0654, 12345, 0).erase(12, 8).erase(20, 8);  // no user, no mask
    EXPECT_EQ(AccessList::fromPosixValue(withoutMask).mode(), mode_t(0654));
}

// An NFSv4 list that names nobody but the owner, the group and everyone is the permission bits in
// another form; one that names a user is handed on as it is, and without the group's entries where
// the file cannot keep the group. A value that is not whole is no list.
TEST(AccessList, AnNfs4ListIsHandedOnOnlyWhereItNamesSomeoneElse)
{
    const std::string owner = nfs4Entry(0, 0, 0x16019f, "OWNER@");
    const std::string groupDenied = nfs4Entry(1, groupFlag, 0x6, "GROUP@");
    const std::string group = nfs4Entry(0, groupFlag, 0x120081, "GROUP@");
    const std::string everyone = nfs4Entry(0, 0, 0x120081, "EVERYONE@");
    const std::string user = nfs4Entry(0, 0, 0x120087, "carla@example.org");
    EXPECT_TRUE(AccessList::fromNfs4Value(bigEndian(3) + owner + group + everyone).empty());

    const std::string named = bigEndian(5) + owner + user + groupDenied + group + everyone;
    AccessList list = AccessList::fromNfs4Value(named);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.attribute(), named);
    EXPECT_EQ(list.mode(), std::nullopt) << "the server sets the bits";
    EXPECT_EQ(list.keepGroupsAccess(34567, 0644, AccessList::NamedEntries::grant), AccessList::Kept::withoutEntry);
    EXPECT_EQ(list.attribute(), bigEndian(3) + owner + user + everyone);
    EXPECT_EQ(AccessList::fromNfs4Value(named).keepGroupsAccess(34567, 0664, AccessList::NamedEntries::grant),
              AccessList::Kept::notKept) << "no entry names a group by its number there";
    EXPECT_EQ(AccessList::fromNfs4Value(named).keepGroupsAccess(34567, 0604, AccessList::NamedEntries::grant),
              AccessList::Kept::notKept) << "nor one that shuts the group out";

    EXPECT_TRUE(AccessList::fromNfs4Value(bigEndian(3) + owner + user).empty());
    EXPECT_TRUE(AccessList::fromNfs4Value(bigEndian(2) + owner + user.substr(0, user.size() - 4)).empty());
}

namespace {

// A POSIX list of entries given as tag, permissions and id, in the order given.
std::string posixList(std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
    std::string value{2, 0, 0, 0};
    for (const auto& [tag, permissions, id] : entries)
        for (const std::uint32_t part : {tag & 0xff, tag >> 8, permissions, 0u, id & 0xff, id >> 8 & 0xff, id >> 16 & 0xff,
                                         id >> 24})
            value += char(part);
    return value;
}

constexpr std::uint32_t none = std::uint32_t(ACL_UNDEFINED_ID);

} // namespace

// The owner of a file that another user saves keeps the rights they had: a named entry where they
// would get less as a member of a group or as everyone (any group, where their groups are not
// known here); every other entry keeps what it granted.
TEST(AccessList, TheOwnerOfAFileThatAnotherUserSavesKeepsTheirRights)
{
    constexpr uid_t owner = 12345, saver = 23456;
    constexpr gid_t family = 34567, other = 45678;
    const std::string listForSaver = accessListGranting(0600, saver, 6);
    const struct {
        const char* kind;
        std::string list;
        mode_t mode;
        std::vector<gid_t> ownersGroups;
        std::string kept;  // empty: the list as it was
        mode_t keptMode;
        bool byBitsAlone;  // kept also where named entries grant nothing
    } cases[] = {
        {"a private file without a list", "", 0600, {}, accessListGranting(0600, owner, 6), 0660, false},
        {"a list for the saver", listForSaver, 0660, {},
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_USER, 6, owner}, {ACL_USER, 6, saver}, {ACL_GROUP_OBJ, 0, none},
                    {ACL_MASK, 6, none}, {ACL_OTHER, 0, none}}), 0660, false},
        {"entries held to the old mask",
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_USER, 7, saver}, {ACL_GROUP_OBJ, 6, none}, {ACL_MASK, 4, none},
                    {ACL_OTHER, 0, none}}), 0640, {},
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_USER, 6, owner}, {ACL_USER, 4, saver}, {ACL_GROUP_OBJ, 4, none},
                    {ACL_MASK, 6, none}, {ACL_OTHER, 0, none}}), 0660, false},
        {"the owner in the file's group, which may do as much", "", 0660, {other, family}, "", 0660, true},
        {"the owner in the file's group, which may do less", "", 0640, {family}, accessListGranting(0640, owner, 6), 0660,
         false},
        {"the owner's group less than everyone", "", 0606, {family}, accessListGranting(0606, owner, 6), 0666, false},
        {"everyone may do as much", "", 0666, {}, "", 0666, true},
        // No account here for the owner: they may be in the group that the list shuts out.
        {"the owner's groups not known, a group shut out",
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 6, none}, {ACL_GROUP, 0, family}, {ACL_MASK, 6, none},
                    {ACL_OTHER, 6, none}}), 0666, {},
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_USER, 6, owner}, {ACL_GROUP_OBJ, 6, none}, {ACL_GROUP, 0, family},
                    {ACL_MASK, 6, none}, {ACL_OTHER, 6, none}}), 0666, true},
        {"a named entry that grants it", posixList({{ACL_USER_OBJ, 6, none}, {ACL_USER, 6, owner}, {ACL_GROUP_OBJ, 0, none},
                                                    {ACL_MASK, 6, none}, {ACL_OTHER, 0, none}}), 0660, {}, "", 0660, false},
    };
    using Kept = AccessList::Kept;
    using Named = AccessList::NamedEntries;
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        AccessList list = AccessList::fromPosixValue(place.list);
        EXPECT_EQ(list.keepOwnersAccess(owner, place.ownersGroups, family, place.mode, Named::grant),
                  place.kept.empty() ? Kept::withoutEntry : Kept::byEntry);
        EXPECT_EQ(list.attribute(), place.kept.empty() ? place.list : place.kept);
        if (!list.empty()) {
            EXPECT_EQ(list.mode(), place.keptMode);
        }
        // Where entries that name someone grant nothing (FUSE), only the bits can keep the rights.
        AccessList bitsOnly = AccessList::fromPosixValue(place.list);
        const Kept byBits = bitsOnly.keepOwnersAccess(owner, place.ownersGroups, family, place.mode, Named::grantNothing);
        EXPECT_EQ(byBits, place.byBitsAlone ? Kept::withoutEntry : Kept::notKept);
        EXPECT_EQ(bitsOnly.attribute(), place.list);
    }
    // An NFSv4 list names users by their names on the server: no entry for a number.
    AccessList nfs4 = AccessList::fromNfs4Value(bigEndian(1) + nfs4Entry(0, 0, 0x120087, "carla@example.org"));
    ASSERT_FALSE(nfs4.empty());
    EXPECT_EQ(nfs4.keepOwnersAccess(owner, {}, family, 0600, Named::grant), Kept::notKept);
}

// A file that cannot have the group of the file it replaces: that group keeps exactly what it could
// do through an entry that names it, while the file's own group may do what everyone may; a group
// that the bits shut out (0606) stays out. No entry where everyone may do just as much; none at all
// where such entries grant nothing (FUSE). Where the group's own entry and the one that names it
// each grant what the other does not, no one entry keeps both: not kept.
TEST(AccessList, TheGroupOfAFileThatCannotKeepItKeepsItsRightsByANamedEntry)
{
    constexpr uid_t user = 12345;
    constexpr gid_t family = 34567;
    using Kept = AccessList::Kept;
    using Named = AccessList::NamedEntries;
    const struct {
        const char* kind;
        std::string list;
        mode_t mode;
        Kept kept;
        std::string after;  // empty: no list
        bool withoutEntryByBits = false;  // also kept without an entry where entries grant nothing
    } cases[] = {
        {"the group reads, no list", "", 0640, Kept::byEntry,
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 0, none}, {ACL_GROUP, 4, family}, {ACL_MASK, 4, none},
                    {ACL_OTHER, 0, none}})},
        {"a list with a user's entry", accessListGranting(0640, user, 6), 0660, Kept::byEntry,
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_USER, 6, user}, {ACL_GROUP_OBJ, 0, none}, {ACL_GROUP, 4, family},
                    {ACL_MASK, 6, none}, {ACL_OTHER, 0, none}})},
        {"the group's rights bounded by the mask",
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 6, none}, {ACL_MASK, 4, none}, {ACL_OTHER, 0, none}}), 0640,
         Kept::byEntry,
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 0, none}, {ACL_GROUP, 4, family}, {ACL_MASK, 4, none},
                    {ACL_OTHER, 0, none}})},
        {"everyone may do as much, no list", "", 0644, Kept::withoutEntry, ""},
        {"everyone may do as much, a list", accessListGranting(0644, user, 6), 0664, Kept::withoutEntry,
         accessListGranting(0644, user, 6)},
        {"the group's own entry already there, wider",
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 4, none}, {ACL_GROUP, 6, family}, {ACL_MASK, 6, none},
                    {ACL_OTHER, 0, none}}), 0660, Kept::byEntry,
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 0, none}, {ACL_GROUP, 6, family}, {ACL_MASK, 6, none},
                    {ACL_OTHER, 0, none}})},
        {"the group shut out, everyone reads and writes", "", 0606, Kept::byEntry,
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 6, none}, {ACL_GROUP, 0, family}, {ACL_MASK, 6, none},
                    {ACL_OTHER, 6, none}})},
        {"the group reads, everyone reads and writes", "", 0646, Kept::byEntry,
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 6, none}, {ACL_GROUP, 4, family}, {ACL_MASK, 6, none},
                    {ACL_OTHER, 6, none}})},
        // Its members who are in that group too would get that group's rights alone.
        {"everyone may do as much, another group named",
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 4, none}, {ACL_GROUP, 0, family + 1}, {ACL_MASK, 4, none},
                    {ACL_OTHER, 4, none}}), 0644, Kept::byEntry,
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 4, none}, {ACL_GROUP, 4, family}, {ACL_GROUP, 0, family + 1},
                    {ACL_MASK, 4, none}, {ACL_OTHER, 4, none}}), true},
        {"neither the group's entry nor the one naming it covers the other",
         posixList({{ACL_USER_OBJ, 6, none}, {ACL_GROUP_OBJ, 4, none}, {ACL_GROUP, 2, family}, {ACL_MASK, 6, none},
                    {ACL_OTHER, 0, none}}), 0660, Kept::notKept, ""},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.kind);
        AccessList list = AccessList::fromPosixValue(place.list);
        EXPECT_EQ(list.keepGroupsAccess(family, place.mode, Named::grant), place.kept);
        if (place.kept != Kept::notKept) {
            EXPECT_EQ(list.attribute(), place.after);
        }
        AccessList bitsOnly = AccessList::fromPosixValue(place.list);
        const bool byBits = place.kept == Kept::withoutEntry || place.withoutEntryByBits;
        EXPECT_EQ(bitsOnly.keepGroupsAccess(family, place.mode, Named::grantNothing),
                  byBits ? Kept::withoutEntry : Kept::notKept);
    }
}

// Entries that name someone grant nothing on a FUSE mount with default_permissions (bindfs), where
// the kernel checks the bits alone; through sshfs, without it, the server checks them, and what
// fails there is keeping a list at all, which the save names as such. A mount that is not found
// counts as one that checks the bits alone.
TEST(AccessList, NamedEntriesGrantNothingOnlyOnAFuseMountThatChecksTheBitsAlone)
{
    const std::string mountInfo =
        "22 1 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
        "97 29 0:52 / /mnt/server rw,nosuid,nodev,relatime shared:50 - fuse.sshfs carla@server:/srv "
        "rw,user_id=1000,group_id=1000\n"
        "971 29 0:53 / /mnt/fam\\040bound rw,relatime shared:51 master:3 - fuse bindfs "
        "rw,user_id=0,group_id=0,default_permissions,allow_other\n";
    using Named = AccessList::NamedEntries;
    EXPECT_EQ(namedEntriesOnFuseMount(mountInfo, 97), Named::grant);
    EXPECT_EQ(namedEntriesOnFuseMount(mountInfo, 971), Named::grantNothing);
    EXPECT_EQ(namedEntriesOnFuseMount(mountInfo, 9), Named::grantNothing);
    EXPECT_EQ(namedEntriesOnFuseMount("", 97), Named::grantNothing);
}
