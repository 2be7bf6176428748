#pragma once

#include <qnamespace.h>

#include <memory>

class QEvent;
class QWidget;

// Turns the focus events of the windows it handles into one virtual call, focusChanged. A window
// class mixes it in (it is no QObject, so a widget may derive from it) or a field owns one. The
// handler stops listening when it is destroyed; the windows need not outlive it, nor it them.
class GFocusHandler {
public:
    GFocusHandler();
    virtual ~GFocusHandler();
    GFocusHandler(const GFocusHandler&) = delete;
    GFocusHandler& operator=(const GFocusHandler&) = delete;

    void handleEventsFor(QWidget* window);
    void stopHandlingEventsFor(QWidget* window);

    // Calls focusChanged for a focus-in (true) or focus-out (false) event and answers its result as
    // the handled flag; every other event is not handled. A handled focus event stops the window's
    // own focus handling.
    bool dispatch(QEvent* event);

protected:
    // The window gained or lost the keyboard focus; true when the event counts as handled. The base
    // does nothing.
    virtual bool focusChanged(bool gained);
    // Why the focus moved, while focusChanged runs: a pop-up menu takes the focus when it opens and
    // hands it back when it closes (Qt::PopupFocusReason both ways).
    Qt::FocusReason focusReason() const { return reason; }

private:
    Qt::FocusReason reason = Qt::OtherFocusReason;
    class Filter;
    std::unique_ptr<Filter> filter;
};
