#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// The login name of a user, or the number where the system knows no name for it (an account of
// another machine on a shared disk, or one removed since).
std::string userName(uid_t user);

// The groups a user is a member of, its own included; none where the system knows no account for
// the number.
std::vector<gid_t> groupsOfUser(uid_t user);
