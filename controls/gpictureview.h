#pragma once

#include "controls/gdragdropprovider.h"

#include <QPointer>
#include <QScrollArea>

#include <string>
#include <string_view>

class GInputDialog;
class QGroupBox;
class QLabel;

// A person's picture at its own size, centred, with its stored file name as the caption and scroll
// bars when it is larger than the view. Without a picture it shows a default bitmap and the caption
// "<>". A click asks for a file name; an image file dropped from the desktop replaces the picture.
// Names inside the data file's folder are kept relative when the view is made with relative names.
// Changes are reported only through the modified flag.
class GPictureView : public QScrollArea, public GDragDropProvider {
    Q_OBJECT
public:
    GPictureView(unsigned long windowId, QWidget* parent, bool relativeNames);

    // Shows the picture of a file; true when it was shown. An empty name removes the picture. A name
    // the user gave (shorten) that cannot be read removes the picture; a stored name (no shorten)
    // that cannot be read stays, shown with the "unreadable" bitmap.
    bool setPicture(std::string_view name, bool shorten);
    // The stored name; empty when there is no picture.
    std::string pictureName() const;
    bool takeModified();

    void disable();
    void enable();

    void fileDropped(const std::string& fullName) override { setPicture(fullName, true); }

    QString caption() const;
    QLabel* bitmapControl() const { return picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBitmap(unsigned long id, const QString& caption);
    void showCaption(const QString& caption);
    void askForName();

    bool relative;
    bool modified = false;
    QString shownCaption;
    QGroupBox* frame;
    QLabel* picture;
    QPointer<GInputDialog> openDialog;
};
