/*
 * Reads the local file paths out of a URL drag and cuts a path down to its file name.
 */
#include "controls/gfiledragitem.h"

#include <QMimeData>
#include <QUrl>

std::vector<std::string> GFileDragItem::localFiles(const QMimeData& data)
{
    std::vector<std::string> files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

bool GFileDragItem::firstIsLocalFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    return !urls.isEmpty() && urls.front().isLocalFile() && !urls.front().toLocalFile().isEmpty();
}

std::string GFileDragItem::fileName(const std::string& path)
{
    // Only '/' counts as a separator. "/a/b.txt" gives "b.txt", and a path without a slash comes
    // back unchanged.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
