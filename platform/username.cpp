/*
 * Looks up a user's account by number with getpwuid_r into a 16384-byte buffer, then answers its
 * login name, or through getgrouplist its groups.
 */
#include "platform/username.h"

#include <algorithm>
#include <vector>

#include <grp.h>
#include <pwd.h>

std::string userName(uid_t user)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(user);
}

std::vector<gid_t> groupsOfUser(uid_t user)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    // When the vector is too small, getgrouplist answers -1 and sets count to the number it needs;
    // the vector grows to that and the call runs again (70 groups: 64, then 70).
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0 && count > int(groups.size()))
        groups.resize(std::size_t(count));
    groups.resize(std::size_t(std::max(count, 0)));
    return groups;
}
