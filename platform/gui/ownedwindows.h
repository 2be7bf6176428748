#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QEvent;
class QWindow;
class QWidget;

namespace OwnedWindow {

// The windows with a frame of their own of one owner (a child object of it), and how each is kept
// in front of it (see ownedwindow.h).
//
// The window manager keeps them there: an owned window is transient for the owner, and the window
// manager stacks it above the owner, raises it with the owner and minimises it with the owner. Qt
// drops WM_TRANSIENT_FOR from an ordinary window each time it shows it, and a window manager may
// miss it while it takes the window or the owner on: the window is told after each showing, and
// again once the window manager has shown it or the owner. A window manager that takes the screen
// over takes every window on anew: the shown windows are told again then, the owner's dialogs and
// tool windows (which Qt makes transient for it) too. A free window (floating) is transient for
// nothing. A window with a task bar entry of its own (the output window) is transient only
// while a modal dialog is open over the owner, which the window manager then stacks with its
// transients between the owner and the dialog; the program minimises it with the owner and brings
// it back with it. GUI thread only.
class OwnedWindows : public QObject {
    Q_OBJECT
public:
    // The owner's, made when it first owns a window.
    static OwnedWindows& of(QWidget& owner);
    // The windows of the owner of `window`; null when it has none.
    static OwnedWindows* find(const QWidget* window);

    void add(QWidget& window, bool owned, bool ownTaskBarEntry = false);
    void setOwned(const QWidget& window, bool owned);
    bool isOwned(const QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        bool owned = false;
        bool ownTaskBarEntry = false;   // transient for the owner only under a modal dialog
        bool minimisedWithOwner = false;
        bool awaitingExposure = false;   // shown, not yet shown by the window manager
        bool ownerActivatedOnExposure = false;   // brought back with the owner, not yet shown again
    };

    explicit OwnedWindows(QWidget& owner);

    void ownerEvent(const QEvent& event);
    void shown(Entry& entry);
    void exposed(QWindow& window);
    void followOwner();
    void windowManagerChanged();
    void tellEveryShownWindow();
    void awaitExposure(Entry& entry);
    void activateOwner();
    void tellWindowManager(const Entry& entry);
    bool transientFor(const Entry& entry) const;

    void prune();
    Entry* entryOf(const QObject* window);

    QWidget& owner;
    std::vector<Entry> entries;
    bool ownerBlocked = false;
    bool ownerAwaitingExposure = false;
};

} // namespace OwnedWindow
