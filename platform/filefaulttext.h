#pragma once

#include <string>

// Why a file could not be written or read, in the user's words: the program's own text for the
// reasons a user can act on (no permission, a read-only file system, a full disk or inode table, a
// named pipe or device in a file's place, too little memory, an access list the file system would
// not hand on, keep for the file's owner or take away), the system's description for any other errno. Empty for 0.
// Reading names another reason for a refused permission than writing does.
enum class FileAccess { write, read };
std::string fileFaultText(int error, FileAccess access = FileAccess::write);
