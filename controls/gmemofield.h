#pragma once

#include "controls/gfieldcolouring.h"

#include <QPlainTextEdit>

// Several lines of free text with a vertical scroll bar; Tab moves the focus on. At most 4096
// characters can be typed or pasted; a longer stored text is shown and kept whole.
class GMemoField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int textLimit = 4096;

    explicit GMemoField(QWidget* parent = nullptr);

    // Enable or disable without changing the colours.
    void disable() { setEnabled(false); }
    void enable() { setEnabled(true); }

    // Any width; five lines high.
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Characters that may still be added in place of the selection.
    int room() const;

    GFieldColouring colouring;
};
