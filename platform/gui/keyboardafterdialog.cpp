#include "platform/gui/keyboardafterdialog.h"

#include "platform/gui/xcbproperties.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace KeyboardAfterDialog {

namespace {

// The keyboard to the window, without raising it: on X11 the input focus, which a client that has
// it in one of its windows may give to another of its own (a window manager's activation request
// would also raise the window, over a window of the program's that is not transient for it).
void giveKeyboard(QWindow& window)
{
    xcb_connection_t* x = XcbProperties::connection();
    if (!x) {
        window.requestActivate();
        return;
    }
    // At once, while the keyboard is still where the window manager put it (Qt tells no server time
    // to give instead): a key or click of the user's meanwhile has ended the watch.
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window.winId()), XCB_CURRENT_TIME);
    xcb_flush(x);
}

class Follower : public QObject {
public:
    explicit Follower(QGuiApplication& application) : QObject(&application)
    {
        connect(&application, &QGuiApplication::focusWindowChanged, this, &Follower::focusMoved);
    }

    // Watched only between a window's close and the keyboard's landing: the user's own key or
    // click meanwhile says where the user wants to work.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            stopWaiting();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void focusMoved(QWindow* now)
    {
        if (waiting)
            landed(now);
        focused = now;
        if (now && now->transientParent() && openedFromAnother(*now) && now != watchedWindow) {
            watchedWindow = now;
            // One watch at a time: a window kept and shown again is not watched twice.
            disconnect(closeWatch);
            closeWatch = connect(now, &QWindow::visibleChanged, this, [this, now](bool visible) {
                if (!visible && now == watchedWindow && now == focused)
                    closed(*now);
            });
        }
    }

    // A modal dialog, or a dialog or tool window the user opened from its parent (the settings and
    // search windows); not a window of its own that merely has an owner.
    static bool openedFromAnother(const QWindow& window)
    {
        return window.modality() != Qt::NonModal || window.type() == Qt::Dialog || window.type() == Qt::Tool;
    }

    // The window that had the keyboard has closed: where the keyboard lands is still to come.
    void closed(QWindow& closedWindow)
    {
        parent = closedWindow.transientParent();
        if (!parent)
            return;
        openBefore.clear();
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window != parent && window != &closedWindow)
                openBefore.emplace_back(window);
        if (!waiting)
            QGuiApplication::instance()->installEventFilter(this);
        waiting = true;
    }

    // Watched up to the first landing only: once the keyboard has been in another program's window,
    // a later return to the program is the user's own choice.
    void landed(QWindow* now)
    {
        const QPointer<QWindow> owner = parent;
        const bool openAlready = now && isOpenBefore(now);
        const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
        const bool shownSince = std::any_of(windows.begin(), windows.end(), [this](QWindow* window) {
            return window->isVisible() && window != parent && !isOpenBefore(window);
        });
        stopWaiting();
        if (owner && openAlready && now != owner.data() && !shownSince && owner->isVisible() &&
            !(owner->windowStates() & Qt::WindowMinimized) && now->modality() == Qt::NonModal && !QGuiApplication::modalWindow())
            giveKeyboard(*owner);
    }

    bool isOpenBefore(const QWindow* window) const
    {
        return std::find(openBefore.begin(), openBefore.end(), window) != openBefore.end();
    }

    void stopWaiting()
    {
        if (waiting)
            QGuiApplication::instance()->removeEventFilter(this);
        waiting = false;
        parent = nullptr;
        openBefore.clear();
    }

    QPointer<QWindow> focused;   // the window that had the keyboard last
    QPointer<QWindow> watchedWindow;   // the dialog or tool window that had it last
    QMetaObject::Connection closeWatch;   // to its closing
    QPointer<QWindow> parent;    // the window the closed one was opened from, while the keyboard lands
    std::vector<QPointer<QWindow>> openBefore;   // the program's other windows open at the close
    bool waiting = false;
};

} // namespace

void install()
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        new Follower(*application);
}

} // namespace KeyboardAfterDialog
