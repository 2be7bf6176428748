#pragma once

#include <string>

// Why a file could not be written, in the user's words: the program's own text for the reasons a
// user can act on (no permission, a read-only file system, a full disk or inode table), the
// system's description for any other errno. Empty for 0.
std::string fileFaultText(int error);
