#pragma once

#include <QListWidget>
#include <QString>

// A list of objects that, while it holds none, shows a short hint in its middle: what may be
// dropped on it, or that the page is not in use. The attached-files list derives from it; editors
// use it for their object lists.
class GHintContainer : public QListWidget {
    Q_OBJECT
public:
    GHintContainer(unsigned long windowId, QWidget* parent);

    // Shown from the next repaint on.
    void setHintText(const QString& text) { hint = text; }
    const QString& hintText() const { return hint; }

    // Locked while the program is busy.
    void disable() { setEnabled(false); }
    void enable() { setEnabled(true); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString hint;
};
