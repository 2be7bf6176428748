#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

// A temporary file in the folder of the file it will replace, so that the final rename stays on one
// file system and is atomic. It removes itself unless renameOver() succeeded. The file gets the
// permissions of the file it replaces, or the usual ones for a new file.
class TempFileBeside {
public:
    explicit TempFileBeside(const std::filesystem::path& target);
    ~TempFileBeside();
    TempFileBeside(const TempFileBeside&) = delete;
    TempFileBeside& operator=(const TempFileBeside&) = delete;

    bool isOpen() const { return out.is_open(); }
    const std::filesystem::path& path() const { return tempPath; }
    std::ostream& stream() { return out; }

    bool writeAll(std::string_view data);
    // Flushes, syncs to the disk and closes; false when any step failed.
    bool syncAndClose();
    // Renames the closed file over target and syncs the folder; false leaves target untouched.
    bool renameOver(const std::filesystem::path& target);

private:
    std::filesystem::path tempPath;
    std::ofstream out;
    bool committed = false;
};

// Writes data to path without ever leaving a half-written file behind: false when any step failed,
// and then path still holds what it held before.
bool replaceFile(const std::filesystem::path& path, std::string_view data);
