#pragma once

#include <QWidget>

#include <array>

// A tool bar that lines up to 16 child windows from left to right, each at its minimum size and
// centred in the bar's height, with an engraved separator in the 8-pixel gap before each child
// that starts a group, and one child (the stretch index) that takes the spare width.
class GButtonBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumChildren = 16;

    GButtonBar(unsigned long windowId, QWidget* parent);

    // Appends a child (made a child of the bar); lays the bar out unless deferred. A 17th child is
    // refused (false) and left where it was.
    bool addWindow(QWidget* window, bool deferLayout = false);
    // The child at this position (from 1) takes the spare width; 0 for none.
    void setStretchIndex(int position);

    // Whether a child starts a group: an 8-pixel gap with a separator stands before it.
    static void setGroupStart(QWidget* window, bool start);
    static bool isGroupStart(const QWidget* window);

    int childCount() const { return count; }
    // The sums recorded as children were added.
    int totalWidth() const { return recordedWidth; }
    int barHeight() const { return recordedHeight; }

    // Lays the children out at the bar's current width.
    void layoutChildren();

    QSize minimumSizeHint() const override { return {recordedWidth, recordedHeight}; }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QWidget*, maximumChildren> children{};
    int count = 0;
    int stretchIndex = 0;
    int recordedHeight = 2;
    int recordedWidth = 3;
};

// The minimum size the bar gives a child: its own when one was set, else the calculated one.
QSize minimumSizeOf(const QWidget* window);
