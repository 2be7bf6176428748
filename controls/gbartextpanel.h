#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFontMetrics;

// A sunken text field for status texts in a tool bar, in dark blue unless told otherwise. It shows
// one line, or up to setMaximumLines() lines where the text is longer than the field is wide; a text
// that does not fit even so is cut visibly (an ellipsis), and the field's tool tip then shows all
// of it.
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
    // Lines the text may take (at least 1); the minimum height makes room for all of them.
    void setMaximumLines(int count);
    // The tool tip while the whole text shows.
    void setHint(const QString& text);

    // The lines as the panel shows them at its width; `cut`, when given, tells whether they leave
    // part of the text out.
    QStringList shownLines(bool* cut = nullptr) const;
    // Whether the shown lines leave part of the text out.
    bool isCut() const;

    // The text broken into at most maxLines lines no wider than width, at its gaps (runs of two or
    // more blanks, which separate its parts); a line that is still too wide is cut with an ellipsis.
    // `cut` tells whether anything was left out.
    static QStringList linesOf(const QString& text, int width, const QFontMetrics& metrics, int maxLines, bool* cut);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
    int textWidth() const { return width() - 6; }

    QString shown;
    QString hint;
    int widthInChars = 0;
    int maximumLines = 1;
    QColor foreground{0, 0, 170};
};
