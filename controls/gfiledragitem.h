#pragma once

#include <string>
#include <vector>

class QMimeData;

// Files dragged from the desktop's file manager (a list of URLs).
struct GFileDragItem {
    // The full paths of the dragged files that are local files, in the drag's order; other URLs
    // (web addresses, remote shares) are left out.
    static std::vector<std::string> localFiles(const QMimeData& data);
    // Whether the drag's first item is a local file: only the first item decides whether a drop is
    // taken.
    static bool firstIsLocalFile(const QMimeData& data);
    // The file name without its folder.
    static std::string fileName(const std::string& path);
};
