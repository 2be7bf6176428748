#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Small operating-system services the program calls by their old names.

class TempFileBeside;

// Why a copy failed: which side, and the errno of the step that failed (0 when none did).
struct CopyFault {
    enum class Side { none, source, target };
    Side side = Side::none;
    int error = 0;
    explicit operator bool() const { return error != 0; }
};

// Copies the regular file source into `copy` (a file not yet renamed into its place), gives it the
// source's group, permission bits and access list, and syncs and closes it. A source that is a folder (EISDIR)
// or a named pipe, socket or device (ESPIPE) is refused without waiting on it.
CopyFault copyInto(const std::filesystem::path& source, TempFileBeside& copy);
// The same for the file that `replacement` is about to replace, the very file its name led to.
CopyFault copyReplacedInto(const TempFileBeside& replacement, TempFileBeside& copy);

// Copies source to target, replacing an existing target; a symbolic link at target is replaced,
// never followed, since the target is a name the program chose (the backup). The copy grants
// nobody more than the source (copyInto()). False when the copy failed, and then the target is
// unchanged or absent and `fault` says why.
bool DosCopy(const std::filesystem::path& source, const std::filesystem::path& target, CopyFault& fault);
bool DosCopy(const std::filesystem::path& source, const std::filesystem::path& target);

// The regular files in folder whose names match pattern ("*.orx", shell-style, ignoring case as
// the old system did),
// names only, in the order the file system gives them. An unreadable folder gives none; `error`
// then says why.
std::vector<std::string> DosFindFiles(const std::filesystem::path& folder, const std::string& pattern);
std::vector<std::string> DosFindFiles(const std::filesystem::path& folder, const std::string& pattern,
                                      std::error_code& error);

void DosSleep(unsigned long milliseconds);

// A beep of the given pitch and length. Without a sound device that can set a pitch, the GUI
// installs the desktop's bell here; until then a bell character goes to the terminal, if any.
void DosBeep(unsigned long frequency, unsigned long milliseconds);
void setBeepHandler(std::function<void(unsigned long frequency, unsigned long milliseconds)> handler);

// The country's date display format: the field order ('D' day first, 'M' month first, 'Y' year
// first) and the separator, from the locale's date format (nl_langinfo(D_FMT)). Where the locale
// gives nothing usable: '.' and 'D'.
struct CountryDateFormat {
    char order = 'D';
    char separator = '.';
};
CountryDateFormat DosQueryCtryInfo();
// The same rule applied to one D_FMT text ("%d.%m.%Y", "%m/%d/%y", "%F"); exposed for tests.
CountryDateFormat dateFormatFromPattern(const std::string& pattern);

// The folder that holds the running program (from /proc/self/exe).
std::filesystem::path programFolder();
