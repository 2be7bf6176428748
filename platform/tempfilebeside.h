#pragma once

#include "platform/descriptorbuffer.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

// A temporary file in the folder of the file it will replace, so that the final rename stays on one
// file system and is atomic. It removes itself unless renameOver() succeeded. The file gets the
// permissions of the file it replaces, or the usual ones for a new file.
//
// A target that is a symbolic link is followed to the file it names (which need not exist yet): the
// temporary file lies beside that file and replaces it, so that the link stays a link.
//
// Its name is the target's with ".orvantmp-<process id>-" and six random characters appended, so
// that the program knows its own: a save killed half-way leaves such a file, and the next
// replacement of the same target removes those whose process has ended (or that an earlier run
// with this process's id left).
//
// Each step keeps the errno of the first one that failed (error()), so that a message can say why.
class TempFileBeside {
public:
    explicit TempFileBeside(const std::filesystem::path& target);
    ~TempFileBeside();
    TempFileBeside(const TempFileBeside&) = delete;
    TempFileBeside& operator=(const TempFileBeside&) = delete;

    bool isOpen() const { return descriptor >= 0; }
    const std::filesystem::path& path() const { return tempPath; }
    // The file that renameOver() replaces: the target with its links followed.
    const std::filesystem::path& target() const { return finalTarget; }
    std::ostream& stream() { return out; }
    // The errno of the step that failed first; 0 while none has.
    int error() const { return failure ? failure : buffer.error(); }

    bool writeAll(std::string_view data);
    // Flushes, syncs to the disk and closes; false when any step failed.
    bool syncAndClose();
    // Renames the closed file over the target and syncs the folder; false leaves the target untouched.
    bool renameOver();

    // The steps that can fail; tests make one of them fail with `error` as a full disk, a read-only
    // file system or a failing device would (nullopt: none).
    enum class Step { create, write, close, sync, rename };
    static void failStepForTesting(std::optional<Step> step, int error = EIO);

    // Removes the temporary files that ended processes left beside `target` (its links followed);
    // answers how many.
    static int removeLeftovers(const std::filesystem::path& target);

private:
    void recordFailure(int error);

    std::filesystem::path finalTarget;
    std::filesystem::path tempPath;
    int descriptor = -1;
    int failure = 0;
    bool closed = false;
    bool committed = false;
    DescriptorBuffer buffer;
    std::ostream out{&buffer};
};

// Writes data to path without ever leaving a half-written file behind: false when any step failed,
// and then path still holds what it held before. A symbolic link at path stays one.
bool replaceFile(const std::filesystem::path& path, std::string_view data);

// A regular file that its mode keeps from being written: no write bit at all (which holds also for
// its owner and the superuser, who could write anyway), or none for this user. A missing file is not.
bool isReadOnlyFile(const std::filesystem::path& path);
