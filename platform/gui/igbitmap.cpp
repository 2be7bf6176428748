/*
 * Loads drawable bitmaps either from the program's own resources, addressed by number under
 * ":/bitmaps/", or from image files on disk. Every failure becomes an exception instead of an
 * empty pixmap.
 */
#include "platform/gui/igbitmap.h"

#include "platform/iexception.h"
#include "resources/programbitmaps.h"

#include <QBitmap>
#include <QFileInfo>
#include <QImageReader>

namespace {

QString resourcePath(unsigned long id)
{
    initializeProgramBitmaps();
    return QStringLiteral(":/bitmaps/%1").arg(id);
}

} // namespace

IGBitmap::IGBitmap(unsigned long id)
{
    // QPixmap::load leaves the image null on failure, so throwing here means a constructed
    // IGBitmap always holds an image.
    if (!image.load(resourcePath(id)))
        throw IAccessError("the program has no bitmap " + std::to_string(id));
}

bool IGBitmap::exists(unsigned long id) { return QFileInfo::exists(resourcePath(id)); }

IGBitmap IGBitmap::fromFile(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    if (!QFileInfo(name).isFile())
        throw ISystemError("picture " + path + ": no such file");
    QImageReader reader(name);
    // The format is read from the file's bytes, so an image whose extension does not match its
    // contents still loads.
    reader.setDecideFormatFromContent(true);
    const QImage loaded = reader.read();
    if (loaded.isNull())
        throw ISystemError("picture " + path + ": " + reader.errorString().toStdString());
    return IGBitmap(QPixmap::fromImage(loaded));
}

IGBitmap& IGBitmap::setTransparentColor(const QColor& color)
{
    // MaskInColor makes the pixels of exactly this colour the transparent ones; returning *this
    // lets the call chain onto construction.
    image.setMask(image.createMaskFromColor(color, Qt::MaskInColor));
    return *this;
}
