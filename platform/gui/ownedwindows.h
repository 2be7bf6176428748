#pragma once

#include "platform/gui/desktopconnection.h"
#include "platform/ownedstacking.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QEvent;
class QWidget;

namespace OwnedWindow {

// The windows of one owner (a child object of it), in the order in which they were last active (the
// last one on top), and how they are kept in front of it (see ownedwindow.h for the two kinds).
//
// The rule: an owned window with a frame of its own stands in front of its owner and behind every
// window the owner stands behind; it comes back in front only when the owner rises, never at a
// mere change of the keyboard.
//
// Who keeps the rule, one of two states for the whole owner:
// - the program (`desktop` set): where the window manager announces the standard restack request. The
//   desktop connection tells each restack of the desktop's windows (restacked), the end of a window
//   manager's restack (settled) and each mapping of a window of the program's (mapped); OwnedStacking
//   judges whether the owner rose, and the windows below it go back directly above it (putAboveOwner).
// - the window manager (`desktop` null): the owned windows are transient for the owner. The program
//   hands over for good once the window manager is seen to put a restacked window elsewhere than
//   asked (leaveToWindowManager), until the window manager changes (chooseKeeper).
// While a modal dialog is open over the owner (`ownerBlocked`) the window manager keeps the rule in
// either state, the windows being transient for the owner meanwhile.
//
// Each window's own state (Entry): owned or free; minimised with the owner (it comes back with it);
// tries left to bring it in front at the owner's next activation (owned again, or back from
// minimised, while the user may work in another program); its frame, known from its mapping on.
// GUI thread only.
class OwnedWindows : public QObject {
    Q_OBJECT
public:
    // The owner's, made when it first owns a window.
    static OwnedWindows& of(QWidget& owner);
    // The windows of the owner of `window`; null when it has none.
    static OwnedWindows* find(const QWidget* window);

    void add(QWidget& window, bool framed, bool owned, bool ownTaskBarEntry = false);
    void setOwned(const QWidget& window, bool owned);
    bool isOwned(const QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Window = DesktopConnection::Window;

    struct Entry {
        QPointer<QWidget> window;
        bool framed = false;
        bool owned = false;
        bool ownTaskBarEntry = false;   // transient for the owner only under a modal dialog
        bool minimisedWithOwner = false;
        int toFrontWithOwner = 0;   // tries left to put it in front of the owner (owned again, or back)
        Window frame = XCB_WINDOW_NONE;   // on the desktop, from its mapping on
    };
    // The tries a window gets: the owner's activation, and once more should the window manager raise
    // the owner after it.
    static constexpr int triesToFront = 2;

    explicit OwnedWindows(QWidget& owner);

    // The owner's and the windows' own events (from Qt).
    void ownerEvent(const QEvent& event);
    void windowEvent(Entry& entry, const QEvent& event);
    // The desktop's events (from the desktop connection).
    void restacked(const std::vector<Window>& moved, const std::vector<Window>& before);
    void settled();
    void mapped(Window window);
    void chooseKeeper();

    void ownerRestacked(const std::vector<Window>& before, const std::vector<Window>& moving);
    void putAboveOwner(const std::vector<OwnedStacking::Window>& frames);
    void keepAttachedOnTop(Window sibling);
    void bringOwnedAgainToFront();
    void leaveToWindowManager();
    void followOwner();

    void tellWindowManager(const Entry& entry);
    void watchOnDesktop(QWidget* window);

    void prune();
    Entry* entryOf(const QObject* window);
    Entry* entryWithFrame(Window frame);   // the window in this frame, if one of these
    bool shown(const Entry& entry) const;
    bool transientFor(const Entry& entry) const;
    bool placesItself() const;
    std::vector<Window> withoutAttached(std::vector<Window> order);
    std::vector<OwnedStacking::Window> shownFrames();
    std::vector<Window> programFrames() const;

    QWidget& owner;
    std::vector<Entry> entries;
    bool ownerBlocked = false;
    // Whether the window manager tells when each of its restacks is over.
    bool settles = false;
    // The program's own connection to the desktop (null where Qt does not show its windows on X).
    DesktopConnection* connection = nullptr;
    // Where the program places the windows itself: the connection (null elsewhere).
    DesktopConnection* desktop = nullptr;
    OwnedStacking stacking;
    Window ownerFrame = XCB_WINDOW_NONE;
    std::vector<Window> asked;   // frames put above the owner, not yet seen moving; each once
};

} // namespace OwnedWindow
