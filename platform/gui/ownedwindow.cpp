#include "platform/gui/ownedwindow.h"

#include "platform/gui/ownedwindows.h"
#include "platform/gui/x11windowhints.h"

#include <QEvent>
#include <QWidget>

namespace OwnedWindow {

namespace {

// An attached window left out of the window list, told so before each showing, as Qt maps the
// window: the window manager drops the window's states whenever it is hidden.
class UnlistedWindow : public QObject {
public:
    explicit UnlistedWindow(QWidget& window) : QObject(&window), window(window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window && event->type() == QEvent::Show && !event->spontaneous())
            X11WindowHints::leaveWindowList(&window);
        return false;
    }

private:
    QWidget& window;
};

} // namespace

Qt::WindowFlags attachedFlags(const QWidget* owner, AttachedKind kind, Qt::WindowFlags hints)
{
    if (!owner)
        return Qt::Window | hints;
    switch (kind) {
    case AttachedKind::toolWindow:
        return Qt::Tool | hints;
    case AttachedKind::dialog:
        return Qt::Dialog | hints;
    }
    return Qt::Dialog | hints;
}

void attach(QWidget* window, bool listed)
{
    // Qt makes a dialog or tool window transient for its parent widget at each showing.
    if (!listed)
        new UnlistedWindow(*window);
}

Qt::WindowFlags framedFlags(Qt::WindowFlags hints)
{
    return Qt::Window | hints;
}

void adopt(QWidget* window, bool owned, bool ownTaskBarEntry)
{
    if (QWidget* owner = window->parentWidget())
        OwnedWindows::of(*owner).add(*window, owned, ownTaskBarEntry);
}

void setOwned(QWidget* window, bool owned)
{
    if (OwnedWindows* windows = OwnedWindows::find(window))
        windows->setOwned(*window, owned);
}

bool isOwned(const QWidget* window)
{
    OwnedWindows* windows = OwnedWindows::find(window);
    return windows && windows->isOwned(*window);
}

} // namespace OwnedWindow
