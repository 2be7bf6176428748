#include "platform/gui/ownedwindows.h"

#include "platform/gui/x11windowhints.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace OwnedWindow {

OwnedWindows& OwnedWindows::of(QWidget& owner)
{
    if (auto* found = owner.findChild<OwnedWindows*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new OwnedWindows(owner);
}

OwnedWindows* OwnedWindows::find(const QWidget* window)
{
    const QWidget* owner = window ? window->parentWidget() : nullptr;
    return owner ? owner->findChild<OwnedWindows*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

OwnedWindows::OwnedWindows(QWidget& owner) : QObject(&owner), owner(owner)
{
    owner.installEventFilter(this);
    connection = DesktopConnection::instance();
    if (!connection)
        return;
    connection->watchStacking(
        this, [this](const std::vector<Window>& moved, const std::vector<Window>& before) { restacked(moved, before); },
        [this] { settled(); }, [this](Window window) { mapped(window); }, [this] { chooseKeeper(); });
    // An owner shown already (the main window, shown before the windows it re-opens).
    watchOnDesktop(&owner);
    chooseKeeper();
}

// Who keeps the rule, chosen anew whenever the window manager changes: one that comes may handle
// the restack request where the one before did not, or the other way round.
void OwnedWindows::chooseKeeper()
{
    desktop = connection->announces("_NET_RESTACK_WINDOW") ? connection : nullptr;
    settles = connection->announces("_NET_CLIENT_LIST_STACKING");
    stacking = OwnedStacking();
    asked.clear();
    if (owner.isVisible() && owner.internalWinId())
        ownerFrame = connection->frameOf(Window(owner.internalWinId()));
    prune();
    for (Entry& entry : entries) {
        if (entry.window->isVisible() && entry.window->internalWinId())
            entry.frame = connection->frameOf(Window(entry.window->internalWinId()));
        tellWindowManager(entry);
    }
}

void OwnedWindows::add(QWidget& window, bool framed, bool owned, bool ownTaskBarEntry)
{
    entries.push_back({&window, framed, owned, ownTaskBarEntry});
    window.installEventFilter(this);
}

void OwnedWindows::setOwned(const QWidget& window, bool owned)
{
    if (Entry* entry = entryOf(&window)) {
        entry->owned = owned;
        // Owned again where it stands: it goes in front of the owner when the user next
        // activates the owner, not before, so that the keyboard and the top stay where they are.
        entry->toFrontWithOwner = owned ? triesToFront : 0;
        tellWindowManager(*entry);
    }
}

bool OwnedWindows::isOwned(const QWidget& window)
{
    const Entry* entry = entryOf(&window);
    return entry && entry->owned;
}

bool OwnedWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &owner)
        ownerEvent(*event);
    else if (Entry* entry = entryOf(watched))
        windowEvent(*entry, *event);
    return false;
}

void OwnedWindows::ownerEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::WindowActivate:
        if (desktop)
            desktop->catchUp();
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

void OwnedWindows::windowEvent(Entry& entry, const QEvent& event)
{
    if (event.type() == QEvent::WindowActivate) {
        // The window the user works in goes last, to the top.
        const auto active =
            std::find_if(entries.begin(), entries.end(), [&entry](const Entry& other) { return &other == &entry; });
        std::rotate(active, active + 1, entries.end());
    } else if (event.type() == QEvent::Show && !event.spontaneous()) {
        watchOnDesktop(entry.window);
        if (!entry.framed)
            return;
        // Qt untells an ordinary window's owner as it maps it: told again once it has.
        QMetaObject::invokeMethod(
            this,
            [this, window = entry.window] {
                if (Entry* shown = entryOf(window))
                    tellWindowManager(*shown);
            },
            Qt::QueuedConnection);
    } else if (event.type() == QEvent::Hide && !event.spontaneous() && connection && entry.window) {
        // Hidden by the program, not minimised.
        connection->unwatch(Window(entry.window->internalWinId()));
        entry.frame = XCB_WINDOW_NONE;
    }
}

// Top-level windows of the desktop have been restacked (`moved`), from the order `before`.
void OwnedWindows::restacked(const std::vector<Window>& moved, const std::vector<Window>& before)
{
    if (!desktop)
        return;
    if (!desktop->placesAboveSibling()) {
        leaveToWindowManager();
        return;
    }
    // Windows being put above the owner: seen moving now, or not yet.
    const std::vector<Window> moving = asked;
    const auto movedNow = [&moved](Window frame) { return std::find(moved.begin(), moved.end(), frame) != moved.end(); };
    std::erase_if(asked, movedNow);
    if (movedNow(ownerFrame)) {
        ownerRestacked(before, moving);
        bringOwnedAgainToFront();
    } else if (std::any_of(moved.begin(), moved.end(), [&moving](Window frame) {
                   return std::find(moving.begin(), moving.end(), frame) == moving.end();
               })) {
        stacking.othersRestacked();
    }
}

// The window manager has published its stacking: a restack of its is over.
void OwnedWindows::settled()
{
    if (desktop && !ownerBlocked)
        putAboveOwner(stacking.settled(withoutAttached(desktop->stackingOrder()), ownerFrame, shownFrames(), asked,
                                       owner.isActiveWindow()));
}

// One of the program's windows was mapped or put into a frame: its frame is known anew. The
// owner mapped (shown, or back from the task bar) stands above its windows as if it had risen;
// an owned window mapped (back from the task bar) goes in front of the owner.
void OwnedWindows::mapped(Window window)
{
    prune();
    for (Entry& entry : entries)
        if (window == Window(entry.window->internalWinId())) {
            entry.frame = connection->frameOf(window);
            if (desktop && entry.framed && entry.owned && !ownerBlocked &&
                OwnedStacking::below(desktop->stackingOrder(), ownerFrame, {entry.frame}).size())
                desktop->restackAbove(window, Window(owner.internalWinId()));
        }
    if (window != Window(owner.internalWinId()))
        return;
    ownerFrame = connection->frameOf(window);
    if (!desktop)
        return;
    std::vector<Window> before = desktop->stackingOrder();
    std::erase(before, ownerFrame);
    ownerRestacked(before, asked);
}

// The owner has risen above its windows: they go back directly above it, the one the user
// worked in last on top, none taking the keyboard. Not while a modal dialog is open over the
// owner, where the window manager stacks them.
void OwnedWindows::ownerRestacked(const std::vector<Window>& before, const std::vector<Window>& moving)
{
    const std::vector<OwnedStacking::Window> owned = shownFrames();
    if (ownerBlocked || owned.empty())
        return;
    putAboveOwner(stacking.ownerRestacked(withoutAttached(before), withoutAttached(desktop->stackingOrder()), ownerFrame,
                                          owned, moving, owner.isActiveWindow(), settles));
}

// Puts these windows (frames) directly above the owner, each above the one before; not while
// another program's window over them stands above the owner: a window manager may take the request
// for a raise to the top, and a rise judged late (the window manager's word that its restack is over
// read after the user turned to that program) is no reason to come over it. A panel at the screen's
// edge, over none of them, stops nothing.
void OwnedWindows::putAboveOwner(const std::vector<OwnedStacking::Window>& frames)
{
    if (ownerBlocked)
        return;
    // Windows gone or hidden meanwhile are no longer awaited.
    std::erase_if(asked, [this](Window frame) { return !entryWithFrame(frame); });
    std::vector<Window> covered{ownerFrame};
    covered.insert(covered.end(), frames.begin(), frames.end());
    if (frames.empty() || desktop->othersShownAbove(ownerFrame, programFrames(), covered))
        return;
    auto sibling = Window(owner.internalWinId());
    for (const OwnedStacking::Window frame : frames) {
        const Entry* entry = entryWithFrame(frame);
        if (!entry || !entry->window)
            continue;
        const auto window = Window(entry->window->internalWinId());
        desktop->restackAbove(window, sibling);
        if (std::find(asked.begin(), asked.end(), frame) == asked.end())
            asked.push_back(frame);
        sibling = window;
    }
    if (sibling != Window(owner.internalWinId()))
        keepAttachedOnTop(sibling);
}

// The attached windows (settings, search) belong to the owner's work and stand above the windows
// just put above it, as they stood above the owner: a window manager may take a restack above a
// sibling for a raise to the top.
void OwnedWindows::keepAttachedOnTop(Window sibling)
{
    const std::vector<Window> order = desktop->stackingOrder();
    const auto ownerAt = std::find(order.begin(), order.end(), ownerFrame);
    for (const Entry& entry : entries) {
        if (entry.framed || !entry.window || !entry.window->isVisible() || entry.window->isMinimized() ||
            entry.frame == XCB_WINDOW_NONE)
            continue;
        const auto window = Window(entry.window->internalWinId());
        if (std::find(ownerAt, order.end(), entry.frame) == order.end())
            continue;   // not above the owner: left where it is
        desktop->restackAbove(window, sibling, false);   // the owner's transient
        sibling = window;
    }
}

// At the owner's activation, and once more should the window manager raise the owner after it;
// only where no other program's window over the two stands above the owner, as activation alone
// (the keyboard given to it) raises nothing, and a window manager may take the request for a
// raise to the top.
void OwnedWindows::bringOwnedAgainToFront()
{
    prune();
    if (!desktop || ownerBlocked)
        return;
    // They go above the owned windows in front of the owner, the attached ones staying on top.
    auto sibling = Window(owner.internalWinId());
    const std::vector<Window>& order = desktop->stackingOrder();
    for (auto at = std::find(order.begin(), order.end(), ownerFrame); at != order.end(); ++at)
        if (const Entry* entry = entryWithFrame(*at); entry && entry->framed && shown(*entry))
            sibling = Window(entry->window->internalWinId());
    const Window topmost = sibling;
    for (Entry& entry : entries) {
        if (entry.toFrontWithOwner == 0 || !shown(entry))
            continue;
        if (std::find(asked.begin(), asked.end(), entry.frame) != asked.end()) {
            --entry.toFrontWithOwner;   // on its way already, with the others below the owner
            continue;
        }
        if (OwnedStacking::below(desktop->stackingOrder(), ownerFrame, {entry.frame}).empty() ||
            desktop->othersShownAbove(ownerFrame, programFrames(), {ownerFrame, entry.frame}))
            continue;
        --entry.toFrontWithOwner;
        const auto window = Window(entry.window->internalWinId());
        desktop->restackAbove(window, sibling);
        sibling = window;
    }
    if (sibling != topmost)
        keepAttachedOnTop(sibling);
}

// The window manager put a window elsewhere than asked: from now on it keeps the windows in
// front of the owner as its transients, and brings them along whenever it raises the owner. It
// is raised at once only where the user works in it: never over a program the user turned to
// meanwhile.
void OwnedWindows::leaveToWindowManager()
{
    const bool ownerActive = desktop->activeWindow() == Window(owner.internalWinId());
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
void OwnedWindows::followOwner()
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
                entry.toFrontWithOwner = triesToFront;   // as it stood, once the owner is active again
                restored = true;
            }
        }
    }
    // A window manager may give the keyboard to a window it brings back: it belongs to the
    // owner, which the user brought back.
    if (restored)
        QMetaObject::invokeMethod(&owner, [this] { owner.activateWindow(); }, Qt::QueuedConnection);
}

void OwnedWindows::tellWindowManager(const Entry& entry)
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

// Hears when this window is mapped or put into a frame: its frame is known anew.
void OwnedWindows::watchOnDesktop(QWidget* window)
{
    if (connection && window && window->internalWinId())
        connection->watch(Window(window->internalWinId()));
}

// Forgets the windows that have gone.
void OwnedWindows::prune()
{
    std::erase_if(entries, [](const Entry& entry) { return entry.window.isNull(); });
}

OwnedWindows::Entry* OwnedWindows::entryOf(const QObject* window)
{
    prune();
    const auto found =
        std::find_if(entries.begin(), entries.end(), [window](const Entry& entry) { return entry.window == window; });
    return found == entries.end() ? nullptr : &*found;
}

OwnedWindows::Entry* OwnedWindows::entryWithFrame(Window frame)
{
    const auto found =
        std::find_if(entries.begin(), entries.end(), [frame](const Entry& entry) { return entry.frame == frame; });
    return found == entries.end() ? nullptr : &*found;
}

bool OwnedWindows::shown(const Entry& entry) const
{
    return entry.owned && entry.window && entry.window->isVisible() && !entry.window->isMinimized();
}

// Whether the window manager keeps a window with a frame of its own in front of the owner, as
// its owner's transient, rather than the program.
bool OwnedWindows::transientFor(const Entry& entry) const
{
    return entry.owned && (ownerBlocked || (!placesItself() && !entry.ownTaskBarEntry));
}

// Where the window manager takes the standard restack request and places a window as asked.
bool OwnedWindows::placesItself() const
{
    return desktop && desktop->placesAboveSibling();
}

// The order without the attached windows, which the window manager raises along with the owner:
// the owner and they rising together are one move, not as many as they are.
std::vector<OwnedWindows::Window> OwnedWindows::withoutAttached(std::vector<Window> order)
{
    prune();
    for (const Entry& entry : entries)
        if (!entry.framed && entry.window->isVisible() && entry.frame != XCB_WINDOW_NONE)
            std::erase(order, entry.frame);
    return order;
}

// The frames of the shown owned windows with a frame of their own, the one to be topmost last.
std::vector<OwnedStacking::Window> OwnedWindows::shownFrames()
{
    prune();
    std::vector<OwnedStacking::Window> frames;
    for (const Entry& entry : entries)
        if (entry.framed && entry.frame != XCB_WINDOW_NONE && shown(entry))
            frames.push_back(entry.frame);
    return frames;
}

// The frames of every window of the program's on the screen.
std::vector<OwnedWindows::Window> OwnedWindows::programFrames() const
{
    std::vector<Window> frames;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->internalWinId())
            frames.push_back(desktop->frameOf(Window(window->internalWinId())));
    return frames;
}

} // namespace OwnedWindow
