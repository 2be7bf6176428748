#include "controls/gfocushandler.h"

#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

// The QObject half: Qt forgets a filter object by itself when the object goes, so destroying the
// handler before its windows leaves no dangling filter behind.
class GFocusHandler::Filter : public QObject {
public:
    explicit Filter(GFocusHandler& handler) : handler(handler) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override { return handler.dispatch(event); }

private:
    GFocusHandler& handler;
};

GFocusHandler::GFocusHandler() : filter(std::make_unique<Filter>(*this)) {}

GFocusHandler::~GFocusHandler() = default;

void GFocusHandler::handleEventsFor(QWidget* window)
{
    window->installEventFilter(filter.get());
}

void GFocusHandler::stopHandlingEventsFor(QWidget* window)
{
    window->removeEventFilter(filter.get());
}

bool GFocusHandler::dispatch(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        reason = static_cast<QFocusEvent*>(event)->reason();
        return focusChanged(event->type() == QEvent::FocusIn);
    default:
        return false;
    }
}

bool GFocusHandler::focusChanged(bool)
{
    return false;
}
