/*
 * Carries out the old-named services: copies files by way of a temporary file beside the target,
 * lists files by a shell pattern, sleeps, beeps through an installable handler and reads the
 * locale's date order. A copy reads the source's access first and gives it to the copy before any
 * data is written. It then streams 64 KiB blocks and syncs.
 */
#include "platform/dosservices.h"

#include "platform/tempfilebeside.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <fnmatch.h>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::mutex beepLock;
std::function<void(unsigned long, unsigned long)> beepHandler;

} // namespace

namespace {

// Copies from the descriptor `input` (read from where it stands), which this closes.
CopyFault copyFrom(int input, TempFileBeside& copy)
{
    using Side = CopyFault::Side;
    // Each step runs only while no earlier one failed, so the fault names the first step that
    // failed; input is closed on every path.
    HandedAccess source;
    CopyFault fault;
    if (const int error = HandedAccess::read(input, source))
        fault = {Side::source, error};
    std::vector<char> buffer(1 << 16);
    if (!fault && !copy.isOpen())
        fault = {Side::target, copy.error() ? copy.error() : EIO};
    if (!fault)
        if (const int refused = copy.takeAccessOf(source))  // a copy is never more open than what it copies
            fault = {Side::target, refused};
    // A read of 0 marks the source's end. A read interrupted by a signal is retried. A failed
    // write ends the loop through the fault.
    while (!fault) {
        const ssize_t count = ::read(input, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fault = {Side::source, errno};
        if (count <= 0)
            break;
        if (!copy.writeAll(std::string_view(buffer.data(), std::size_t(count))))
            fault = {Side::target, copy.error() ? copy.error() : EIO};
    }
    ::close(input);
    if (!fault && !copy.syncAndClose())
        fault = {Side::target, copy.error() ? copy.error() : EIO};
    return fault;
}

} // namespace

CopyFault copyInto(const std::filesystem::path& source, TempFileBeside& copy)
{
    int error = 0;
    const int input = openToRead(source, error);
    if (input < 0)
        return {CopyFault::Side::source, error};
    return copyFrom(input, copy);
}

CopyFault copyReplacedInto(const TempFileBeside& replacement, TempFileBeside& copy)
{
    int error = 0;
    const int input = replacement.openTargetToRead(error);
    if (input < 0)
        return {CopyFault::Side::source, error};
    return copyFrom(input, copy);
}

bool DosCopy(const std::filesystem::path& source, const std::filesystem::path& target, CopyFault& fault)
{
    // Copied beside the target and renamed over it: a copy that fails half-way (a full disk) must
    // not cost the last good copy that the target holds.
    TempFileBeside copy(target, LinkRule::replace);
    fault = copyInto(source, copy);
    if (!fault && !copy.renameOver())
        fault = {CopyFault::Side::target, copy.error() ? copy.error() : EIO};
    return !fault;
}

bool DosCopy(const std::filesystem::path& source, const std::filesystem::path& target)
{
    CopyFault ignored;
    return DosCopy(source, target, ignored);
}

std::vector<std::string> DosFindFiles(const std::filesystem::path& folder, const std::string& pattern)
{
    std::error_code error;
    return DosFindFiles(folder, pattern, error);
}

std::vector<std::string> DosFindFiles(const std::filesystem::path& folder, const std::string& pattern,
                                      std::error_code& error)
{
    std::vector<std::string> names;
    error.clear();
    // The iterator's error both ends the loop and is handed back: an unreadable folder gives no
    // names, and a failure midway keeps the names already found.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // An entry whose type cannot be read is skipped. A symbolic link counts when it leads to a
        // regular file.
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        const std::string name = entry->path().filename().string();
        // FNM_PERIOD keeps a wildcard from matching a leading dot, so "*.orx" skips hidden files;
        // FNM_CASEFOLD ignores letter case.
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD | FNM_CASEFOLD) == 0)
            names.push_back(name);
    }
    return names;
}

void DosSleep(unsigned long milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void DosBeep(unsigned long frequency, unsigned long milliseconds)
{
    // The handler is copied under the lock and called outside it, so a handler that installs
    // another does not deadlock.
    std::function<void(unsigned long, unsigned long)> handler;
    {
        std::scoped_lock guard(beepLock);
        handler = beepHandler;
    }
    if (handler) {
        handler(frequency, milliseconds);
        return;
    }
    if (::isatty(STDERR_FILENO))
        (void)!::write(STDERR_FILENO, "\a", 1);
}

void setBeepHandler(std::function<void(unsigned long, unsigned long)> handler)
{
    std::scoped_lock guard(beepLock);
    beepHandler = std::move(handler);
}

CountryDateFormat dateFormatFromPattern(const std::string& pattern)
{
    CountryDateFormat format;
    // %F and %Y-%m-%d give year first with '-'; %D gives month first with '/'.
    if (pattern == "%F" || pattern.starts_with("%Y-%m-%d"))
        return {'Y', '-'};
    if (pattern == "%D")
        return {'M', '/'};
    // Only the first day, month or year field counts, and the loop stops there: in "%d.%m.%Y", %d
    // gives 'D' and the '.' after it is the separator.
    char first = 0;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        char field = pattern[i + 1];
        // The E and O modifiers and the '-' flag put the field letter one character later.
        if ((field == 'E' || field == 'O' || field == '-') && i + 2 < pattern.size())
            field = pattern[i + 2];
        char order = 0;
        if (field == 'd' || field == 'e')
            order = 'D';
        else if (field == 'm' || field == 'b' || field == 'B')
            order = 'M';
        else if (field == 'y' || field == 'Y' || field == 'C')
            order = 'Y';
        if (!order)
            continue;
        if (!first) {
            first = order;
            // The separator is the first printable character after this field.
            std::size_t after = i + 2 + ((pattern[i + 1] == 'E' || pattern[i + 1] == 'O' || pattern[i + 1] == '-') ? 1 : 0);
            if (after < pattern.size() && pattern[after] != '%' && pattern[after] != ' ')
                format.separator = pattern[after];
            else if (after < pattern.size() && pattern[after] == ' ')
                format.separator = ' ';
        }
        break;
    }
    if (first)
        format.order = first;
    // A space becomes '.': "%d %b %Y" gives 'D' and '.'.
    if (format.separator == ' ')
        format.separator = '.';
    return format;
}

CountryDateFormat DosQueryCtryInfo()
{
    // The user's own locale, asked without switching the process locale (the GUI keeps C for numbers).
    const char* name = std::getenv("LC_ALL");
    // LC_ALL overrides LC_TIME, which overrides LANG; with all three empty or absent, "" is passed
    // to newlocale().
    if (!name || !*name)
        name = std::getenv("LC_TIME");
    if (!name || !*name)
        name = std::getenv("LANG");
    locale_t locale = ::newlocale(LC_TIME_MASK, name && *name ? name : "", static_cast<locale_t>(0));
    if (!locale)
        return {};
    // The text is copied before freelocale(), which may free what nl_langinfo_l() returned.
    const std::string pattern = ::nl_langinfo_l(D_FMT, locale);
    ::freelocale(locale);
    return dateFormatFromPattern(pattern);
}

std::filesystem::path programFolder()
{
    std::error_code error;
    // Without a readable /proc/self/exe, the working folder is returned, which need not hold the
    // program.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path(error);
    return exe.parent_path();
}
