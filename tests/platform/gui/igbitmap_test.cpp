/*
 * Checks IGBitmap: each listed number names a bitmap that can be built, an unknown number throws,
 * a chosen colour can be made transparent, and image files load from disk while unreadable,
 * missing or folder paths throw.
 */
#include "platform/gui/igbitmap.h"
#include "platform/iexception.h"
#include "tests/support/testsupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(Bitmaps, EveryNumberTheWindowsUseIsThere)
{
    const std::vector<unsigned long> numbers{3000, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009,
                                             3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3020,
                                             3021, 3022, 3023, 3024, 3025, 3026, 3027, 3028, 3029, 3033,
                                             3034, 3035, 3036, 3040, 3041, 3050, 3051};
    for (unsigned long number : numbers) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(IGBitmap::exists(number));
        // A width above zero shows the bitmap has an image, not only a known number.
        EXPECT_GT(IGBitmap(number).size().width, 0);
    }
    EXPECT_EQ(IGBitmap(3040).size(), (ISize{12, 16}));
    EXPECT_EQ(IGBitmap(3041).size(), (ISize{12, 15}));
    EXPECT_FALSE(IGBitmap::exists(3999));
    // For an unknown number exists is false and the constructor throws rather than giving an empty
    // bitmap.
    EXPECT_THROW(IGBitmap(3999), IAccessError);
}

TEST(Bitmaps, MagentaBecomesTransparent)
{
    IGBitmap bitmap(3006);
    QImage image(bitmap.pixmap().size(), QImage::Format_RGB32);
    // Green shows through wherever the bitmap is transparent, so once magenta is made transparent
    // no pixel may still be magenta.
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, bitmap.setTransparentColor(QColor(255, 0, 255)).pixmap());
    }
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green));         // the corner is background
    bool anyMagenta = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            anyMagenta = anyMagenta || image.pixelColor(x, y) == QColor(255, 0, 255);
    EXPECT_FALSE(anyMagenta);
}

TEST(Bitmaps, ImageFilesLoadAndBrokenOnesThrow)
{
    TemporaryFolder folder;
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(QString::fromStdString((folder / "me.bmp").string()), "BMP"));
    writeWholeFile(folder / "notes.bmp", "not an image at all");
    // The size comes from the file: the 3 by 2 image saved above.
    EXPECT_EQ(IGBitmap::fromFile((folder / "me.bmp").string()).size(), (ISize{3, 2}));
    // A file that is not an image throws the same error as one that is missing.
    EXPECT_THROW(IGBitmap::fromFile((folder / "notes.bmp").string()), ISystemError);
    EXPECT_THROW(IGBitmap::fromFile((folder / "missing.bmp").string()), ISystemError);
    EXPECT_THROW(IGBitmap::fromFile(folder.path().string()), ISystemError);      // a folder
}
