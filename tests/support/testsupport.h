#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};

// The fixture folder of the test program (tests/<folder>/data).
std::filesystem::path fixturePath(const std::string& name);

std::string readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, const std::string& bytes);

// The source tree's top folder, for tests that read the program's own resources.
std::filesystem::path sourceFolder();

// The user id of nobody, when this system has that user.
std::optional<uid_t> nobodyId();

// Runs `work` in a child process as the user nobody, for files that another user must own (a link
// planted in a shared folder). False when the child could not become nobody (only the superuser
// can) or `work` answered false. The child touches nothing but the file system: safe to call from
// a program with threads.
bool runAsNobody(const std::function<bool()>& work);

// A file system of `bytes` bytes in memory (tmpfs), mounted on the folder `mountPoint` while this
// lives, for tests of a disk that fills. Only the superuser can mount: isMounted() tells.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& mountPoint, std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted; }

private:
    std::filesystem::path mountPoint;
    bool mounted = false;
};

// Writes the file `filler` into folder until its file system has no room left.
void fillFileSystem(const std::filesystem::path& folder);
