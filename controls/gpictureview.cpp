/*
 * A scroll area showing one picture file inside a frame whose title is the file name. Clicking the
 * picture opens a modal name dialog, and the picture accepts one dropped file as a link.
 * setPicture loads a file, updates the picture and caption, and sets the modified flag that
 * takeModified reads and clears. The caption doubles as the stored name, with noPictureCaption
 * meaning there is none.
 */
#include "controls/gpictureview.h"


#include "controls/ginputdialog.h"
#include "controls/relativepath.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/literaltext.h"
#include "platform/gui/resourcetext.h"
#include "platform/iexception.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr unsigned long noPictureBitmap = 3000;
constexpr unsigned long unreadablePictureBitmap = 3001;
constexpr unsigned long dialogId = 12345;
constexpr unsigned long dialogTitle = 2572;
const QString noPictureCaption = QStringLiteral("<>");

} // namespace

GPictureView::GPictureView(unsigned long windowId, QWidget* parent, bool relativeNames)
    : QScrollArea(parent), relative(relativeNames)
{
    setWindowId(this, windowId);
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    frame = new QGroupBox;
    setWindowId(frame, 1);
    frame->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(frame);
    // The fixed-size layout makes the frame just as big as its contents, so the scroll area can
    // centre it or scroll it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    picture = new QLabel(frame);
    setWindowId(picture, 2);
    picture->setAlignment(Qt::AlignCenter);
    picture->installEventFilter(this);
    enableDropOn(picture, GDragKind::file, "", GFileDropOperation::link, GFileDropCount::firstFile);
    layout->addWidget(picture, 0, Qt::AlignCenter);
    setWidget(frame);
    showBitmap(noPictureBitmap, noPictureCaption);
}

void GPictureView::showBitmap(unsigned long id, const QString& caption)
{
    picture->setPixmap(IGBitmap(id).pixmap());
    showCaption(caption);
}

void GPictureView::showCaption(const QString& caption)
{
    shownCaption = caption;
    frame->setTitle(literalText(caption));   // a '&' in a file name is no shortcut
    frame->adjustSize();
}

QString GPictureView::caption() const { return shownCaption; }

bool GPictureView::setPicture(std::string_view name, bool shorten)
{
    // This is set first, so even an empty or unreadable name counts as a change.
    modified = true;
    if (name.empty()) {
        showBitmap(noPictureBitmap, noPictureCaption);
        return true;
    }
    if (openDialog)
        openDialog->dismiss(GInputDialog::cancelResult);   // the name typed there is not used
    std::string stored(name);
    const std::string absolute = resolveRelativePath(stored, shorten && relative, this);
    try {
        const IGBitmap loaded = IGBitmap::fromFile(absolute);
        picture->setPixmap(loaded.pixmap());
        showCaption(QString::fromStdString(stored));
        return true;
    } catch (const IException&) {
        // An unreadable name typed in the dialog gives way to no picture. Any other unreadable
        // name stays as the caption, so pictureName still returns it.
        if (shorten)
            showBitmap(noPictureBitmap, noPictureCaption);
        else
            showBitmap(unreadablePictureBitmap, QString::fromStdString(stored));
        return false;
    }
}

std::string GPictureView::pictureName() const
{
    return caption() == noPictureCaption ? std::string() : caption().toStdString();
}

bool GPictureView::takeModified()
{
    const bool was = modified;
    modified = false;
    return was;
}

void GPictureView::disable() { picture->setEnabled(false); }

void GPictureView::enable() { picture->setEnabled(true); }

void GPictureView::askForName()
{
    const QPoint middle = mapToGlobal(QPoint(width() / 2, height() / 2));
    GInputDialog dialog(dialogId, this, text(dialogTitle), middle);
    // This points at the stack object only while the dialog runs, and is cleared before setPicture
    // so it dismisses nothing.
    openDialog = &dialog;
    if (caption() != noPictureCaption)
        dialog.setText(caption());
    const int result = dialog.showModally();
    const std::string text = dialog.text().toStdString();
    openDialog = nullptr;
    if (result == GInputDialog::okResult)
        setPicture(text, true);
}

bool GPictureView::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release on the enabled label opens the dialog, so disable() turns the click off as
    // well.
    if (watched == picture && picture->isEnabled() && event->type() == QEvent::MouseButtonRelease)
        askForName();                // the click is not reported as handled
    return QScrollArea::eventFilter(watched, event);
}
