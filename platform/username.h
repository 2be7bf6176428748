#pragma once

#include <string>

#include <sys/types.h>

// The login name of a user, or the number where the system knows no name for it (an account of
// another machine on a shared disk, or one removed since).
std::string userName(uid_t user);
