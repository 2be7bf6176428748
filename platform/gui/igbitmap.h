#pragma once

#include "platform/igeometry.h"

#include <QColor>
#include <QPixmap>

#include <string>

// A bitmap to draw: one of the program's own, by its number, or an image file. Construction throws
// when there is nothing to show, as the windows that use it expect.
class IGBitmap {
public:
    // The colour that stands for "transparent" on the program's own bitmaps.
    static inline const QColor magenta{255, 0, 255};

    // The program's bitmap `id` (3000 and up); throws IAccessError when the program has none.
    explicit IGBitmap(unsigned long id);
    explicit IGBitmap(const QPixmap& pixmap) : image(pixmap) {}

    // An image file (BMP, PNG, JPEG, GIF, XPM, ...); throws ISystemError when it is missing or is not
    // a readable image.
    static IGBitmap fromFile(const std::string& path);
    static bool exists(unsigned long id);

    // Pixels of that colour become transparent (magenta on the program's button bitmaps).
    IGBitmap& setTransparentColor(const QColor& color);

    const QPixmap& pixmap() const { return image; }
    ISize size() const { return {image.width(), image.height()}; }

private:
    QPixmap image;
};
