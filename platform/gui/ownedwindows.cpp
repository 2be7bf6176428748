#include "platform/gui/ownedwindows.h"

#include "platform/gui/desktopconnection.h"
#include "platform/gui/x11windowhints.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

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
    if (DesktopConnection* desktop = DesktopConnection::instance())
        desktop->whenWindowManagerChanges(this, [this] { windowManagerChanged(); });
}

void OwnedWindows::add(QWidget& window, bool owned, bool ownTaskBarEntry)
{
    entries.push_back({&window, owned, ownTaskBarEntry});
    window.installEventFilter(this);
}

// Where and as the window stands: the window manager stacks it among the owner's transients when
// it next raises the owner, and the keyboard stays where it is.
void OwnedWindows::setOwned(const QWidget& window, bool owned)
{
    if (Entry* entry = entryOf(&window)) {
        entry->owned = owned;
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
    if (watched == &owner) {
        ownerEvent(*event);
    } else if (Entry* entry = entryOf(watched)) {
        if (event->type() == QEvent::Show && !event->spontaneous())
            shown(*entry);
    } else if (event->type() == QEvent::Expose) {
        exposed(*static_cast<QWindow*>(watched));
    }
    return false;
}

void OwnedWindows::ownerEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::WindowStateChange:
        followOwner();
        break;
    case QEvent::Show:
        if (!event.spontaneous() && owner.windowHandle()) {
            ownerAwaitingExposure = true;
            owner.windowHandle()->installEventFilter(this);
        }
        break;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        // A modal dialog over the owner: the window manager stacks the owner, its transients and the
        // dialog together, the dialog on top. Told before the dialog is mapped.
        ownerBlocked = event.type() == QEvent::WindowBlocked;
        prune();
        for (const Entry& entry : entries)
            tellWindowManager(entry);
        break;
    default:
        break;
    }
}

// Qt writes an ordinary window's WM_TRANSIENT_FOR away as it maps it, after the Show event: told
// again once it has, and once more when the window manager has shown it (see exposed).
void OwnedWindows::shown(Entry& entry)
{
    if (!entry.window->windowHandle())
        return;
    awaitExposure(entry);
    QMetaObject::invokeMethod(
        this,
        [this, window = entry.window] {
            if (const Entry* told = entryOf(window))
                tellWindowManager(*told);
        },
        Qt::QueuedConnection);
}

// A window manager may read WM_TRANSIENT_FOR as it takes a window on before it listens to its
// changes, and links a transient only to an owner it has taken on: where the window or its owner
// was taken on meanwhile, the link was lost. Once the window manager has shown the window (its first
// exposure after a showing), or the owner, it hears the owner again.
void OwnedWindows::exposed(QWindow& window)
{
    if (!window.isExposed())
        return;
    prune();
    if (&window == owner.windowHandle()) {
        if (std::exchange(ownerAwaitingExposure, false))
            tellEveryShownWindow();
        return;
    }
    for (Entry& entry : entries) {
        if (entry.window->windowHandle() != &window)
            continue;
        if (std::exchange(entry.awaitingExposure, false))
            tellWindowManager(entry);
        if (std::exchange(entry.ownerActivatedOnExposure, false))
            activateOwner();
    }
}

// The window manager minimises the owner's transients with it and brings them back with it; a
// window that is not one (the output window) goes and comes back by the program, unless the user
// brought it back meanwhile.
void OwnedWindows::followOwner()
{
    prune();
    const bool minimised = owner.isMinimized();
    bool restored = false;
    for (Entry& entry : entries) {
        if (transientFor(entry))
            continue;
        if (minimised && entry.owned && entry.window->isVisible() && !entry.window->isMinimized()) {
            entry.ownerActivatedOnExposure = false;
            entry.window->setWindowState(entry.window->windowState() | Qt::WindowMinimized);
            entry.minimisedWithOwner = true;
        } else if (!minimised && entry.minimisedWithOwner) {
            entry.minimisedWithOwner = false;
            if (entry.window->isMinimized()) {
                if (QWindow* handle = entry.window->windowHandle()) {
                    entry.ownerActivatedOnExposure = true;
                    handle->installEventFilter(this);
                }
                entry.window->setWindowState(entry.window->windowState() & ~Qt::WindowMinimized);
                restored = true;
            }
        }
    }
    // A window manager may give the keyboard to a window it brings back: it belongs to the owner,
    // which the user brought back. Given now, and again once the window manager has shown the window
    // (fluxbox gives it the keyboard as it maps it, after the owner's activation).
    if (restored)
        activateOwner();
}

// Where one of the owner's windows has the keyboard, it is handed to the owner directly: a request
// to the window manager may come before it has seen that window take the keyboard, and be dropped
// (fluxbox under load). Elsewhere the window manager is asked, as for any activation.
void OwnedWindows::activateOwner()
{
    QMetaObject::invokeMethod(
        &owner,
        [this] {
            prune();
            DesktopConnection* desktop = DesktopConnection::instance();
            if (desktop && owner.isVisible() && owner.internalWinId()) {
                const DesktopConnection::Window focus = desktop->inputFocus();
                const bool inOwnedWindow = std::any_of(entries.begin(), entries.end(), [focus](const Entry& entry) {
                    return entry.window->internalWinId() && DesktopConnection::Window(entry.window->internalWinId()) == focus;
                });
                if (inOwnedWindow) {
                    desktop->giveInputFocus(DesktopConnection::Window(owner.internalWinId()));
                    return;
                }
            }
            owner.activateWindow();
        },
        Qt::QueuedConnection);
}

// The new window manager takes the windows on in an order of its own, and links a transient only
// to an owner it has taken on: told now, and again once it has shown the owner and each window.
void OwnedWindows::windowManagerChanged()
{
    prune();
    if (owner.isVisible() && owner.windowHandle()) {
        ownerAwaitingExposure = true;
        owner.windowHandle()->installEventFilter(this);
    }
    for (Entry& entry : entries)
        if (entry.window->isVisible() && entry.window->windowHandle())
            awaitExposure(entry);
    tellEveryShownWindow();
}

void OwnedWindows::tellEveryShownWindow()
{
    prune();
    for (const Entry& entry : entries)
        if (entry.window->isVisible())
            tellWindowManager(entry);
    // Dialogs and tool windows: Qt told the window manager their owner as it showed them.
    for (QWidget* child : owner.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const Qt::WindowType type = child->windowType();
        if (child->isVisible() && (type == Qt::Dialog || type == Qt::Tool) && !entryOf(child))
            X11WindowHints::setTransientFor(child, &owner);
    }
}

void OwnedWindows::awaitExposure(Entry& entry)
{
    entry.awaitingExposure = true;
    entry.window->windowHandle()->installEventFilter(this);
}

void OwnedWindows::tellWindowManager(const Entry& entry)
{
    if (!entry.window)
        return;
    const QWidget* transientOwner = transientFor(entry) ? &owner : nullptr;
    if (X11WindowHints::onX11()) {
        X11WindowHints::setTransientFor(entry.window, transientOwner);
    } else if (QWindow* handle = entry.window->windowHandle()) {
        handle->setTransientParent(transientOwner ? transientOwner->windowHandle() : nullptr);
    }
}

bool OwnedWindows::transientFor(const Entry& entry) const
{
    return entry.owned && (!entry.ownTaskBarEntry || ownerBlocked);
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

} // namespace OwnedWindow
