#include "windows/escapecloses.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace {

// Sees the shortcut check of every key. Escape while a pop-up is open is the pop-up's: accepting
// the check keeps every window shortcut off it. (A drop-down list closes itself during the check
// without claiming the key, so without this the window's Escape would follow at once.)
class PopupEscape : public QObject {
public:
    PopupEscape() : QObject(qApp) { qApp->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            event->accept();
        return false;
    }
};

} // namespace

void closeOnEscape(QWidget& window)
{
    // One filter for the whole program: it acts on whichever pop-up is open.
    static PopupEscape* const popupEscape = new PopupEscape;
    (void)popupEscape;
    new QShortcut(QKeySequence(Qt::Key_Escape), &window, &window, &QWidget::close);
}
