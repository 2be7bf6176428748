#pragma once

#include <filesystem>

// The name of the backup copy made before a data file is overwritten: in the same folder, the file
// name with a trailing ".orf" (any case) replaced by ".BAK", or ".BAK" appended to any other name.
// Folders and the case of the name are kept: /d/Family.orf gives /d/Family.BAK, /d/tree.dat gives
// /d/tree.dat.BAK, /d/a.orf/b.ORF gives /d/a.orf/b.BAK.
std::filesystem::path backupFileName(const std::filesystem::path& dataFile);
