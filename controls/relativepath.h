#pragma once

#include <functional>
#include <string>

class QWidget;

// Names of attached files and pictures are kept relative to the folder of the data file when they
// lie inside it, so that a data file and its folder can be moved together. A name is absolute when
// it begins with '/'; a '\' from an older file is taken as '/'. Names are compared after lexical
// normalisation ("a/./b", "a/x/../b"), with case, as Linux file names are.

// What resolving a name gives.
struct RelativeName {
    std::string absolute;         // the name to open
    std::string stored;           // the name to keep: relative when it was shortened
    unsigned long messageId = 0;  // 0, or the text to show: 2352 (no data file yet), 2354 (outside)
};

// The pure rule. dataFile is the full name of the current data file, empty for a new database.
// With shorten, an absolute name inside the data file's folder becomes relative.
RelativeName resolveRelativeName(const std::string& name, bool shorten, const std::string& dataFile);

// The rule applied to the current data file: returns the absolute name and, when the name was
// shortened, makes `name` itself relative. When a name cannot be shortened, the reason is shown
// in an information box owned by `owner`, while the program is marked busy.
std::string resolveRelativePath(std::string& name, bool shorten, QWidget* owner);

// Replaces the information box (tests); null restores it.
void setRelativePathNotifier(std::function<void(QWidget* owner, unsigned long textId)> notifier);
