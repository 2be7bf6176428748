#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A sunken one-line text field for status texts in a tool bar, in dark blue unless told otherwise.
class GBarTextPanel : public QWidget {
    Q_OBJECT
public:
    GBarTextPanel(unsigned long windowId, QWidget* parent);

    // Shows the text at once when the panel is visible.
    void setText(const QString& text);
    const QString& text() const { return shown; }
    // The minimum width in characters (0: the width of the text). No layout, no repaint.
    void setWidthInChars(int count) { widthInChars = count; }
    void setForegroundColor(const QColor& color);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shown;
    int widthInChars = 0;
    QColor foreground{0, 0, 170};
};
