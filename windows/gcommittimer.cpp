#include "windows/gcommittimer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

GCommitTimer::GCommitTimer(QWidget* editor, int interval, std::function<bool()> tick)
    : editor(editor), tick(std::move(tick))
{
    timer.setInterval(interval);
    connect(&timer, &QTimer::timeout, this, &GCommitTimer::ticked);
    // The user's input reaches the fields of the editor, whichever field it is and whatever it
    // does there (typing, pasting, a click on a button or a menu, a drop).
    QApplication::instance()->installEventFilter(this);
}

bool GCommitTimer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::Drop:
        if (!timer.isActive())
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget == editor || editor->isAncestorOf(widget)))
                timer.start();
        break;
    default:
        break;
    }
    return false;
}

void GCommitTimer::ticked()
{
    if (!tick() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
        timer.stop();
}
