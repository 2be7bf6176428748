#include "platform/gui/ownedwindow.h"

#include "platform/gui/desktopconnection.h"
#include "platform/gui/x11windowhints.h"
#include "platform/ownedstacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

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

    void add(QWidget& window, bool framed, bool owned, bool ownTaskBarEntry = false)
    {
        entries.push_back({&window, framed, owned, ownTaskBarEntry});
        window.installEventFilter(this);
    }

    void setOwned(const QWidget& window, bool owned)
    {
        if (Entry* entry = entryOf(&window)) {
            entry->owned = owned;
            // Owned again where it stands: it goes in front of the owner when the user next
            // activates the owner, not before, so that the keyboard and the top stay where they are.
            entry->toFrontWithOwner = owned ? 2 : 0;
            tellWindowManager(*entry);
        }
    }

    bool isOwned(const QWidget& window)
    {
        const Entry* entry = entryOf(&window);
        return entry && entry->owned;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &owner)
            ownerEvent(*event);
        else if (Entry* entry = entryOf(watched))
            windowEvent(*entry, *event);
        return false;
    }

private:
    struct Entry {
        QPointer<QWidget> window;
        bool framed = false;
        bool owned = false;
        bool ownTaskBarEntry = false;   // transient for the owner only under a modal dialog
        bool minimisedWithOwner = false;
        int toFrontWithOwner = 0;   // tries left to put it in front of the owner (owned again, or back)
        DesktopConnection::Window frame = XCB_WINDOW_NONE;   // where the program places it itself
    };

    explicit OwnedWindows(QWidget& owner) : QObject(&owner), owner(owner)
    {
        owner.installEventFilter(this);
        DesktopConnection* connection = DesktopConnection::instance();
        if (connection && connection->announces("_NET_RESTACK_WINDOW")) {
            desktop = connection;
            desktop->watchStacking(
                this,
                [this](const std::vector<DesktopConnection::Window>& moved, const std::vector<DesktopConnection::Window>& before) {
                    restacked(moved, before);
                },
                [this] {
                    if (desktop && !ownerBlocked)
                        putAboveOwner(stacking.settled(withoutAttached(desktop->stackingOrder()), ownerFrame, shownFrames(), asked,
                                                       this->owner.isActiveWindow()));
                },
                [this](DesktopConnection::Window window) {
                    if (desktop)
                        mapped(window);
                });
            settles = desktop->announces("_NET_CLIENT_LIST_STACKING");
            // An owner shown already (the main window, shown before the windows it re-opens).
            watchOnDesktop(&owner);
            if (owner.isVisible())
                ownerFrame = desktop->frameOf(DesktopConnection::Window(owner.internalWinId()));
        }
    }

    void ownerEvent(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::WindowActivate:
            if (stacking.ownerActivated() && desktop)
                putAboveOwner(OwnedStacking::below(desktop->stackingOrder(), ownerFrame, shownFrames()));
            bringOwnedAgainToFront();
            break;
        case QEvent::WindowStateChange:
            followOwner();
            break;
        case QEvent::Show:
            watchOnDesktop(&owner);
            break;
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            // A modal dialog over the owner: the window manager stacks the owner, its transients
            // and the dialog together, the dialog on top. Told before the dialog is mapped.
            ownerBlocked = event.type() == QEvent::WindowBlocked;
            prune();
            for (const Entry& entry : entries)
                tellWindowManager(entry);
            break;
        default:
            break;
        }
    }

    void windowEvent(Entry& entry, const QEvent& event)
    {
        if (event.type() == QEvent::WindowActivate) {
            // The window the user works in goes last, to the top.
            const auto active = std::find_if(entries.begin(), entries.end(),
                                             [&entry](const Entry& other) { return &other == &entry; });
            std::rotate(active, active + 1, entries.end());
        } else if (event.type() == QEvent::Show && !event.spontaneous() && entry.framed) {
            watchOnDesktop(entry.window);
            // Qt untells an ordinary window's owner as it maps it: told again once it has.
            QMetaObject::invokeMethod(
                this,
                [this, window = entry.window] {
                    if (Entry* shown = entryOf(window))
                        tellWindowManager(*shown);
                },
                Qt::QueuedConnection);
        } else if (event.type() == QEvent::Hide && !event.spontaneous() && desktop && entry.window) {
            // Hidden by the program, not minimised.
            desktop->unwatch(DesktopConnection::Window(entry.window->internalWinId()));
            entry.frame = XCB_WINDOW_NONE;
        }
    }

    // Forgets the windows that have gone.
    void prune()
    {
        std::erase_if(entries, [](const Entry& entry) { return entry.window.isNull(); });
    }

    Entry* entryOf(const QObject* window)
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

    // Whether the window manager keeps a window with a frame of its own in front of the owner, as
    // its owner's transient, rather than the program.
    bool transientFor(const Entry& entry) const
    {
        return entry.owned && (ownerBlocked || (!placesItself() && !entry.ownTaskBarEntry));
    }

    // Where the window manager takes the standard restack request and places a window as asked.
    bool placesItself() const { return desktop && desktop->placesAboveSibling(); }

    void tellWindowManager(const Entry& entry)
    {
        if (!entry.framed || !entry.window)
            return;
        const QWidget* transientOwner = transientFor(entry) ? &owner : nullptr;
        if (X11WindowHints::onX11()) {
            X11WindowHints::setTransientFor(entry.window, transientOwner);
        } else if (QWindow* handle = entry.window->windowHandle()) {
            handle->setTransientParent(transientOwner ? transientOwner->windowHandle() : nullptr);
        }
    }

    // Where the program places its windows itself: hears when this one is mapped.
    void watchOnDesktop(QWidget* window)
    {
        if (desktop && window && window->internalWinId())
            desktop->watch(DesktopConnection::Window(window->internalWinId()));
    }

    // Top-level windows of the desktop have been restacked (`moved`), from the order `before`.
    void restacked(const std::vector<DesktopConnection::Window>& moved, const std::vector<DesktopConnection::Window>& before)
    {
        if (!desktop)
            return;
        if (!desktop->placesAboveSibling()) {
            leaveToWindowManager();
            return;
        }
        // Windows being put above the owner: seen moving now, or not yet.
        const std::vector<DesktopConnection::Window> moving = asked;
        const auto movedNow = [&moved](DesktopConnection::Window frame) {
            return std::find(moved.begin(), moved.end(), frame) != moved.end();
        };
        std::erase_if(asked, movedNow);
        if (movedNow(ownerFrame)) {
            ownerRestacked(before, moving);
            bringOwnedAgainToFront();
        } else if (std::any_of(moved.begin(), moved.end(), [&moving](DesktopConnection::Window frame) {
                       return std::find(moving.begin(), moving.end(), frame) == moving.end();
                   })) {
            stacking.othersRestacked();
        }
    }

    // One of the program's windows was mapped or put into a frame: its frame is known anew. The
    // owner mapped (shown, or back from the task bar) stands above its windows as if it had risen;
    // an owned window mapped (back from the task bar) goes in front of the owner.
    void mapped(DesktopConnection::Window window)
    {
        prune();
        for (Entry& entry : entries)
            if (entry.framed && window == DesktopConnection::Window(entry.window->internalWinId())) {
                entry.frame = desktop->frameOf(window);
                if (entry.owned && !ownerBlocked && OwnedStacking::below(desktop->stackingOrder(), ownerFrame, {entry.frame}).size())
                    desktop->restackAbove(window, DesktopConnection::Window(owner.internalWinId()));
            }
        if (window != DesktopConnection::Window(owner.internalWinId()))
            return;
        ownerFrame = desktop->frameOf(window);
        std::vector<DesktopConnection::Window> before = desktop->stackingOrder();
        std::erase(before, ownerFrame);
        ownerRestacked(before, asked);
    }

    // The owner has risen above its windows: they go back directly above it, the one the user
    // worked in last on top, none taking the keyboard. Not while a modal dialog is open over the
    // owner, where the window manager stacks them.
    void ownerRestacked(const std::vector<DesktopConnection::Window>& before,
                        const std::vector<DesktopConnection::Window>& moving)
    {
        const std::vector<OwnedStacking::Window> owned = shownFrames();
        if (ownerBlocked || owned.empty())
            return;
        putAboveOwner(stacking.ownerRestacked(withoutAttached(before), withoutAttached(desktop->stackingOrder()), ownerFrame,
                                              owned, moving,
                                              owner.isActiveWindow(), settles));
    }

    // The order without the attached windows, which the window manager raises along with the owner:
    // the owner and they rising together are one move, not as many as they are.
    std::vector<DesktopConnection::Window> withoutAttached(std::vector<DesktopConnection::Window> order)
    {
        prune();
        for (const Entry& entry : entries)
            if (!entry.framed && entry.window->isVisible() && entry.window->internalWinId())
                std::erase(order, desktop->frameOf(DesktopConnection::Window(entry.window->internalWinId())));
        return order;
    }

    // The frames of the shown owned windows with a frame of their own, the one to be topmost last.
    std::vector<OwnedStacking::Window> shownFrames()
    {
        prune();
        std::vector<OwnedStacking::Window> frames;
        for (const Entry& entry : entries)
            if (entry.framed && entry.frame != XCB_WINDOW_NONE && shown(entry))
                frames.push_back(entry.frame);
        return frames;
    }

    // The frames of every window of the program's on the screen.
    std::vector<DesktopConnection::Window> programFrames() const
    {
        std::vector<DesktopConnection::Window> frames;
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->internalWinId())
                frames.push_back(desktop->frameOf(DesktopConnection::Window(window->internalWinId())));
        return frames;
    }

    // Puts these windows (frames) directly above the owner, each above the one before.
    void putAboveOwner(const std::vector<OwnedStacking::Window>& frames)
    {
        if (ownerBlocked)
            return;
        auto sibling = DesktopConnection::Window(owner.internalWinId());
        for (const OwnedStacking::Window frame : frames) {
            const auto entry =
                std::find_if(entries.begin(), entries.end(), [frame](const Entry& candidate) { return candidate.frame == frame; });
            if (entry == entries.end() || !entry->window)
                continue;
            const auto window = DesktopConnection::Window(entry->window->internalWinId());
            desktop->restackAbove(window, sibling);
            asked.push_back(frame);
            sibling = window;
        }
    }

    // At the owner's activation, and once more should the window manager raise the owner after it;
    // only where the owner stands in front of every other program's window, as activation alone
    // (the keyboard given to it) raises nothing, and a window manager may take the request for a
    // raise to the top.
    void bringOwnedAgainToFront()
    {
        prune();
        for (Entry& entry : entries) {
            if (entry.toFrontWithOwner == 0 || !desktop || ownerBlocked || !shown(entry))
                continue;
            if (OwnedStacking::below(desktop->stackingOrder(), ownerFrame, {entry.frame}).empty() ||
                desktop->othersShownAbove(ownerFrame, programFrames()))
                continue;
            --entry.toFrontWithOwner;
            desktop->restackAbove(DesktopConnection::Window(entry.window->internalWinId()),
                                  DesktopConnection::Window(owner.internalWinId()));
        }
    }

    // The window manager put a window elsewhere than asked: from now on it keeps the windows in
    // front of the owner as its transients, and brings them along whenever it raises the owner. It
    // is raised at once only where the user works in it: never over a program the user turned to
    // meanwhile.
    void leaveToWindowManager()
    {
        const bool ownerActive = desktop->activeWindow() == DesktopConnection::Window(owner.internalWinId());
        desktop = nullptr;
        prune();
        for (const Entry& entry : entries)
            tellWindowManager(entry);
        if (!ownerActive)
            return;
        X11WindowHints::raise(&owner);
        // A window never transient for the owner is not brought along: it goes in front of it.
        for (const Entry& entry : entries)
            if (entry.ownTaskBarEntry && shown(entry))
                X11WindowHints::raise(entry.window);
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
                    entry.toFrontWithOwner = 2;   // as it stood, once the owner is active again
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
    bool ownerBlocked = false;
    // Whether the window manager tells when each of its restacks is over.
    bool settles = false;
    // Where the program places the windows itself (null elsewhere).
    DesktopConnection* desktop = nullptr;
    OwnedStacking stacking;
    DesktopConnection::Window ownerFrame = XCB_WINDOW_NONE;
    std::vector<DesktopConnection::Window> asked;   // frames put above the owner, not yet seen moving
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
    if (!listed)
        new UnlistedWindow(*window);
    if (QWidget* owner = window->parentWidget())
        OwnedWindows::of(*owner).add(*window, false, true);
}

Qt::WindowFlags framedFlags(Qt::WindowFlags hints)
{
    return Qt::Window | hints;
}

void adopt(QWidget* window, bool owned, bool ownTaskBarEntry)
{
    if (QWidget* owner = window->parentWidget())
        OwnedWindows::of(*owner).add(*window, true, owned, ownTaskBarEntry);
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
