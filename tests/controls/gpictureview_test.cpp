/*
 * Tests GPictureView against a temporary folder holding a data file name, a readable 30 by 40 red
 * bitmap under pics and a file that is not a bitmap. The fixture sets the current file name so
 * that picture names inside the folder are stored relative to it, and installs an empty
 * relative-path notifier; the destructor resets both so later tests start without them. Tests set
 * pictures by name, answer the input dialog a click opens, drop files, and then check the stored
 * name, caption, shown pixmap size and modified flag.
 */
#include "controls/ginputdialog.h"
#include "controls/gpictureview.h"
#include "controls/relativepath.h"
#include "controlstestsupport.h"
#include "platform/currentfilename.h"
#include "tests/support/dialoganswer.h"

#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct PictureViewTest : ::testing::Test {
    PictureViewTest()
    {
        useProgramResources();
        // Swallows the messages that relative-path resolution sends.
        setRelativePathNotifier([](QWidget*, unsigned long) {});
        // Names under the folder are shortened relative to this data file's folder.
        setCurrentFileName((folder / "family.orf").string());
        std::filesystem::create_directory(folder / "pics");
        QImage me(30, 40, QImage::Format_RGB32);
        me.fill(Qt::red);
        me.save(QString::fromStdString((folder / "pics" / "me.bmp").string()), "BMP");
        writeWholeFile(folder / "broken.bmp", "BM not really");
        view.resize(200, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    ~PictureViewTest() override
    {
        setRelativePathNotifier(nullptr);
        setCurrentFileName("");
    }

    // 64 by 80 is the size the tests expect for the default bitmap and for a name that cannot be
    // read.
    QSize shownSize() const { return view.bitmapControl()->pixmap().size(); }

    TemporaryFolder folder;
    GPictureView view{80, nullptr, true};
};

} // namespace

TEST_F(PictureViewTest, ANewViewShowsTheDefaultBitmap)
{
    EXPECT_EQ(view.caption(), "<>");
    EXPECT_EQ(view.pictureName(), "");
    EXPECT_EQ(shownSize(), QSize(64, 80));
    EXPECT_FALSE(view.takeModified());
}

TEST_F(PictureViewTest, PicturesByNameAndTheirFailures)
{
    // A name the user gave is stored relative to the data file's folder.
    EXPECT_TRUE(view.setPicture((folder / "pics" / "me.bmp").string(), true));
    EXPECT_EQ(view.pictureName(), "pics/me.bmp");
    EXPECT_EQ(shownSize(), QSize(30, 40));
    EXPECT_TRUE(view.takeModified());

    // A name the user gave that cannot be read: no picture.
    EXPECT_FALSE(view.setPicture((folder / "broken.bmp").string(), true));
    EXPECT_EQ(view.caption(), "<>");
    EXPECT_EQ(view.pictureName(), "");

    // A stored name whose file is missing: kept, shown with the "unreadable" bitmap.
    EXPECT_FALSE(view.setPicture("pics/gone.bmp", false));
    EXPECT_EQ(view.pictureName(), "pics/gone.bmp");
    EXPECT_EQ(shownSize(), QSize(64, 80));

    // An empty name is accepted and clears the picture.
    EXPECT_TRUE(view.setPicture("", false));
    EXPECT_EQ(view.pictureName(), "");
    EXPECT_TRUE(view.takeModified());
}

TEST_F(PictureViewTest, ACaptionShowsTheFileNameAsItIs)
{
    std::filesystem::copy_file(folder / "pics" / "me.bmp", folder / "pics" / "Tom & Jerry.bmp");
    ASSERT_TRUE(view.setPicture((folder / "pics" / "Tom & Jerry.bmp").string(), true));
    EXPECT_EQ(view.pictureName(), "pics/Tom & Jerry.bmp");
    // The group box that draws the caption.
    const auto* frame = view.findChild<QGroupBox*>();
    ASSERT_NE(frame, nullptr);
    // What the group box draws: '&&' is one '&', and no letter becomes a shortcut.
    EXPECT_EQ(frame->title(), "pics/Tom && Jerry.bmp");
    EXPECT_TRUE(QKeySequence::mnemonic(frame->title()).isEmpty());
}

TEST_F(PictureViewTest, AClickAsksForTheNameAndEmptyRemovesThePicture)
{
    view.setPicture("pics/me.bmp", false);
    {
        DialogAnswer<GInputDialog> emptied([](GInputDialog& dialog) {
            // The input dialog opens with the stored relative name.
            EXPECT_EQ(dialog.text(), "pics/me.bmp");   // the stored name is offered
            dialog.entryField()->clear();
            QTest::keyClick(dialog.entryField(), Qt::Key_Return);
        });
        QTest::mouseClick(view.bitmapControl(), Qt::LeftButton);
    }
    EXPECT_EQ(view.pictureName(), "");
    EXPECT_TRUE(view.takeModified());
}

TEST_F(PictureViewTest, ADropWhileTheDialogIsOpenCancelsTheDialog)
{
    {
        // The dialog's typed text is dropped and the dropped file is stored relative to the folder
        // instead.
        DialogAnswer<GInputDialog> dropped([this](GInputDialog& dialog) {
            dialog.setText("typed.bmp");
            view.fileDropped((folder / "pics" / "me.bmp").string());
        });
        QTest::mouseClick(view.bitmapControl(), Qt::LeftButton);
    }
    EXPECT_EQ(view.pictureName(), "pics/me.bmp");    // the typed name was not used
}

TEST_F(PictureViewTest, AFileDroppedOnThePictureReplacesIt)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder / "pics" / "me.bmp").string()))});
    // The enter has to be accepted for the drop to follow.
    QDragEnterEvent enter(QPoint(5, 5), Qt::LinkAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.bitmapControl(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::LinkAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.bitmapControl(), &drop);
    EXPECT_EQ(view.pictureName(), "pics/me.bmp");

    // Several files at once: the first is the picture, and the others are not loaded in turn.
    QMimeData several;
    several.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder / "broken.bmp").string())),
                     QUrl::fromLocalFile(QString::fromStdString((folder / "pics" / "me.bmp").string()))});
    QDragEnterEvent severalEnter(QPoint(5, 5), Qt::LinkAction, &several, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.bitmapControl(), &severalEnter);
    QDropEvent severalDropped(QPointF(5, 5), Qt::LinkAction, &several, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.bitmapControl(), &severalDropped);
    // The broken file comes first, so the name ends empty even though me.bmp is readable.
    EXPECT_EQ(view.pictureName(), "") << "the first file is no readable picture";

    view.disable();
    QDragEnterEvent refused(QPoint(5, 5), Qt::LinkAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.bitmapControl(), &refused);
    // A disabled view refuses the drag enter.
    EXPECT_FALSE(refused.isAccepted());
}
