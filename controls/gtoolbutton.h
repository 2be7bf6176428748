#pragma once

#include "platform/gui/igbitmap.h"

#include <QString>
#include <QWidget>

#include <optional>

// A flat push or toggle button of a tool bar showing a bitmap (or a text). It raises a 3-D frame
// while the pointer is over it (or always, when framed), looks pressed while button 1 is held on
// it, and when clicked posts its window id as a command: the button handles no commands, so the
// command reaches its owner.
class GToolButton : public QWidget {
    Q_OBJECT
public:
    GToolButton(unsigned long windowId, QWidget* parent, QWidget* owner = nullptr, bool framed = false);

    // The program's bitmap `id`, magenta transparent; the text becomes the id in decimal, which
    // owners read back. Throws IAccessError when the program has no such bitmap.
    void setBitmap(unsigned long id);
    // The bitmap shown while the button is down; the text stays.
    void setDownBitmap(unsigned long id);

    void setText(const QString& text);
    QString text() const { return label; }
    // Sets the text-changed flag to `changed` and returns what it was.
    bool exchangeTextChanged(bool changed);

    void setFramed(bool framed);
    bool isFramed() const { return framed; }
    // Toggle mode on or off; off also lets the button up. No repaint.
    void setToggle(bool toggle);
    // Switches toggle mode on and sets the down state.
    void setDown(bool down);
    bool isDown() const { return down; }
    bool isToggle() const { return toggle; }

    void disable();
    void enable();
    bool isDisabled() const { return disabled; }

    // Flips a toggle button, then posts the window id as a command. Owners may press it from code.
    void click();

    // What the drawing shows: for tests and for the owner's look.
    bool isPressedLook() const { return pressedLook; }
    bool isHovered() const { return hovered; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A button that takes the keyboard focus (a tab stop) shows it with a dotted frame, and Space
    // works it as button 1 does: down while held, clicked when let go.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString label;
    bool textChanged = false;
    bool disabled = false;
    bool framed;
    bool toggle = false;
    bool down = false;
    bool tracking = false;
    bool spaceHeld = false;
    bool pressedLook = false;
    bool hovered = false;
    std::optional<IGBitmap> bitmap;
    std::optional<IGBitmap> downBitmap;
};
