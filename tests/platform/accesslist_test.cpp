#include "platform/accesslist.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
    AccessList limited = AccessList::fromPosixValue(accessListGranting(0664, 12345, 6));
    limited.limitOwningGroupToOthers();
    EXPECT_EQ(limited.attribute(), accessListGranting(0644, 12345, 6)) << "the group's entry as everyone's";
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
    list.limitOwningGroupToOthers();
    EXPECT_EQ(list.attribute(), bigEndian(3) + owner + user + everyone);

    EXPECT_TRUE(AccessList::fromNfs4Value(bigEndian(3) + owner + user).empty());
    EXPECT_TRUE(AccessList::fromNfs4Value(bigEndian(2) + owner + user.substr(0, user.size() - 4)).empty());
}
