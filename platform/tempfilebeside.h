#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

// A temporary file in the folder of the file it will replace, so that the final rename stays on one
// file system and is atomic. It removes itself unless renameOver() succeeded. The file gets the
// permissions of the file it replaces, or the usual ones for a new file.
//
// Its name is the target's with ".orvantmp-<process id>-" and six random characters appended, so
// that the program knows its own: a save killed half-way leaves such a file, and the next
// replacement of the same target removes those whose process has ended (or that an earlier run
// with this process's id left).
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
    // Flushes, closes and syncs to the disk; false when any step failed.
    bool syncAndClose();
    // Renames the closed file over target and syncs the folder; false leaves target untouched.
    bool renameOver(const std::filesystem::path& target);

    // The steps that can fail after the file was created; tests make one of them fail as a full
    // disk or a failing device would (nullopt: none).
    enum class Step { write, close, sync, rename };
    static void failStepForTesting(std::optional<Step> step);

    // Removes the temporary files that ended processes left beside `target`; answers how many.
    static int removeLeftovers(const std::filesystem::path& target);

private:
    std::filesystem::path tempPath;
    std::ofstream out;
    bool committed = false;
};

// Writes data to path without ever leaving a half-written file behind: false when any step failed,
// and then path still holds what it held before.
bool replaceFile(const std::filesystem::path& path, std::string_view data);
