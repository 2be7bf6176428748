#include "controls/relativepath.h"

#include "platform/busystate.h"
#include "platform/currentfilename.h"
#include "platform/gui/resourcetext.h"

#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

constexpr unsigned long noDataFileText = 2352;
constexpr unsigned long outsideFolderText = 2354;

std::function<void(QWidget*, unsigned long)>& notifier()
{
    static std::function<void(QWidget*, unsigned long)> current;
    return current;
}

std::string withSlashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The part of `path` below `folder`, or nothing when it does not lie below it. Both are absolute
// and normalised; components are compared exactly.
std::optional<std::filesystem::path> below(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto inPath = path.begin();
    for (const std::filesystem::path& part : folder) {
        if (part.empty())
            continue;                // the empty last element of a folder ending in '/'
        if (inPath == path.end() || *inPath != part)
            return std::nullopt;
        ++inPath;
    }
    std::filesystem::path rest;
    for (; inPath != path.end(); ++inPath)
        rest /= *inPath;
    if (rest.empty())
        return std::nullopt;         // the folder itself is not a file in it
    return rest;
}

void showMessage(QWidget* owner, unsigned long textId)
{
    if (notifier()) {
        notifier()(owner, textId);
        return;
    }
    enterBusyState();
    QMessageBox::information(owner, QString(), text(textId));
    leaveBusyState();
}

} // namespace

RelativeName resolveRelativeName(const std::string& name, bool shorten, const std::string& dataFile)
{
    const std::string given = withSlashes(name);
    const std::string file = withSlashes(dataFile);
    const std::string folder = file.substr(0, file.rfind('/') + 1);     // empty when there is no '/'
    const bool absolute = !given.empty() && given.front() == '/';

    if (shorten && file.empty())
        return {given, given, noDataFileText};       // nothing to be relative to: unchanged
    if (!absolute)
        return {folder + given, given, 0};
    if (!shorten)
        return {given, given, 0};
    const auto inside = below(std::filesystem::path(given).lexically_normal(),
                              std::filesystem::path(folder).lexically_normal());
    if (!inside)
        return {given, given, outsideFolderText};
    return {given, inside->generic_string(), 0};
}

std::string resolveRelativePath(std::string& name, bool shorten, QWidget* owner)
{
    const RelativeName resolved = resolveRelativeName(name, shorten, getCurrentFileName());
    if (resolved.messageId != 0)
        showMessage(owner, resolved.messageId);
    name = resolved.stored;
    return resolved.absolute;
}

void setRelativePathNotifier(std::function<void(QWidget* owner, unsigned long textId)> replacement)
{
    notifier() = std::move(replacement);
}
