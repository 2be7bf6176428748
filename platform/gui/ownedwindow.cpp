#include "platform/gui/ownedwindow.h"

#include "platform/gui/x11windowhints.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace OwnedWindow {

namespace {

// The frame of an attached window, told to the window manager before each showing, as Qt maps the
// window: the manager drops the window's states whenever it is hidden.
class AttachedFrame : public QObject {
public:
    AttachedFrame(QWidget& window, bool listed) : QObject(&window), window(window), listed(listed)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window && event->type() == QEvent::Show && !event->spontaneous()) {
            // Openbox leaves out the minimise and maximise buttons, whatever a window asks for,
            // only on a tool bar.
            if (X11WindowHints::windowManagerIsOpenbox())
                X11WindowHints::declareToolBar(&window);
            if (!listed)
                X11WindowHints::leaveWindowList(&window);
        }
        return false;
    }

private:
    QWidget& window;
    bool listed;
};

// The windows of one owner, in the order in which they were last active (the last one on top).
class OwnedWindows : public QObject {
    Q_OBJECT
public:
    // The owner's, made when it first owns a window.
    static OwnedWindows& of(QWidget& owner)
    {
        if (auto* found = owner.findChild<OwnedWindows*>(QString(), Qt::FindDirectChildrenOnly))
            return *found;
        return *new OwnedWindows(owner);
    }

    static OwnedWindows* find(const QWidget* window)
    {
        const QWidget* owner = window ? window->parentWidget() : nullptr;
        return owner ? owner->findChild<OwnedWindows*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    void add(QWidget& window, bool framed, bool owned)
    {
        entries.push_back({&window, framed, owned});
        window.installEventFilter(this);
    }

    void setOwned(const QWidget& window, bool owned)
    {
        if (Entry* entry = entryOf(&window))
            entry->owned = owned;
    }

    bool isOwned(const QWidget& window)
    {
        const Entry* entry = entryOf(&window);
        return entry && entry->owned;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &owner) {
            if (event->type() == QEvent::WindowActivate)
                keepInFront();
            else if (event->type() == QEvent::WindowStateChange)
                followOwner();
        } else if (event->type() == QEvent::WindowActivate) {
            // The window the user works in goes last, to the top.
            const auto active = std::find_if(entries.begin(), entries.end(),
                                             [watched](const Entry& entry) { return entry.window == watched; });
            if (active != entries.end())
                std::rotate(active, active + 1, entries.end());
        }
        return false;
    }

private:
    struct Entry {
        QPointer<QWidget> window;
        bool framed = false;
        bool owned = false;
        bool minimisedWithOwner = false;
    };

    explicit OwnedWindows(QWidget& owner) : QObject(&owner), owner(owner)
    {
        owner.installEventFilter(this);
        // The window manager raises the owner when the user clicks it, active or not.
        X11WindowHints::watchStacking(this, [this] { keepInFront(); });
    }

    // Forgets the windows that have gone.
    void prune()
    {
        std::erase_if(entries, [](const Entry& entry) { return entry.window.isNull(); });
    }

    Entry* entryOf(const QWidget* window)
    {
        prune();
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [window](const Entry& entry) { return entry.window == window; });
        return found == entries.end() ? nullptr : &*found;
    }

    bool shown(const Entry& entry) const
    {
        return entry.owned && entry.window && entry.window->isVisible() && !entry.window->isMinimized();
    }

    // The window manager has raised the owner, which the user chose: its windows go back in front
    // of it, none of them taking the keyboard. Not while a modal window is open, which they would
    // cover; the owner becomes active again when it closes. (A menu stays in front of them all.)
    void keepInFront()
    {
        prune();
        if (QApplication::activeModalWidget() || !ownerAboveAnOwnedWindow())
            return;
        for (const Entry& entry : entries)
            if (shown(entry) && !X11WindowHints::raise(entry.window))
                entry.window->raise();
    }

    // Where the window manager tells the order (X11), whether the owner stands in front of one of
    // its shown windows; elsewhere always. A window manager may pass over a raise (openbox does
    // while it holds the pointer for a click on the owner's title bar), so the same order is
    // raised from again, but only a few times: one that keeps the owner in a higher layer would
    // otherwise have them raised over and over. Once they stand in front, the owner raised again
    // is a new request.
    bool ownerAboveAnOwnedWindow()
    {
        if (!X11WindowHints::onX11())
            return true;
        const std::vector<unsigned long> order = X11WindowHints::stackingOrder();
        const auto ownerAt = std::find(order.begin(), order.end(), owner.internalWinId());
        const bool behind = ownerAt != order.end() && std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
            return shown(entry) && std::find(order.begin(), ownerAt, entry.window->internalWinId()) != ownerAt;
        });
        if (!behind || order != orderRaisedFrom)
            raisesFromThisOrder = 0;
        orderRaisedFrom = behind ? order : std::vector<unsigned long>{};
        return behind && ++raisesFromThisOrder <= maxRaisesFromOneOrder;
    }

    // Windows with a frame of their own go with the owner and come back with it, unless the user
    // brought one back meanwhile; the window manager does that for attached windows.
    void followOwner()
    {
        prune();
        const bool minimised = owner.isMinimized();
        bool restored = false;
        for (Entry& entry : entries) {
            if (!entry.framed)
                continue;
            if (minimised && shown(entry)) {
                entry.window->setWindowState(entry.window->windowState() | Qt::WindowMinimized);
                entry.minimisedWithOwner = true;
            } else if (!minimised && entry.minimisedWithOwner) {
                entry.minimisedWithOwner = false;
                if (entry.window && entry.window->isMinimized()) {
                    entry.window->setWindowState(entry.window->windowState() & ~Qt::WindowMinimized);
                    restored = true;
                }
            }
        }
        // A window manager may give the keyboard to a window it brings back: it belongs to the
        // owner, which the user brought back.
        if (restored)
            QMetaObject::invokeMethod(
                &owner, [this] { owner.activateWindow(); }, Qt::QueuedConnection);
    }

    QWidget& owner;
    std::vector<Entry> entries;
    static constexpr int maxRaisesFromOneOrder = 3;
    std::vector<unsigned long> orderRaisedFrom;   // the stacking order when the windows were last raised
    int raisesFromThisOrder = 0;
};

} // namespace

Qt::WindowFlags attachedFlags(const QWidget* owner, Qt::WindowFlags hints)
{
    return (owner ? Qt::Dialog : Qt::Window) | hints;
}

void attach(QWidget* window, bool listed)
{
    new AttachedFrame(*window, listed);
    if (QWidget* owner = window->parentWidget())
        OwnedWindows::of(*owner).add(*window, false, true);
}

Qt::WindowFlags framedFlags(Qt::WindowFlags hints)
{
    return Qt::Window | hints;
}

void adopt(QWidget* window, bool owned)
{
    if (QWidget* owner = window->parentWidget())
        OwnedWindows::of(*owner).add(*window, true, owned);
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

#include "ownedwindow.moc"
