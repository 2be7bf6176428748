/*
 * Builds command events and walks each one up an owner chain. Each receiver is offered the event
 * first through ICommandHandler and then as a Qt event. A receiver's owner is a guarded pointer
 * kept in a dynamic property, or else its Qt parent. postCommand queues a sendCommand call onto
 * the target's thread.
 */
#include "platform/gui/icommandevent.h"

#include "platform/gui/icommandhandler.h"
#include "platform/threadhandover.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace {

constexpr const char* ownerProperty = "orvanCommandOwner";

bool deliverTo(QObject* receiver, ICommandEvent& event)
{
    // A handler that returns false still gets the event as a Qt event, so an event() override can
    // accept it.
    if (auto* handler = dynamic_cast<ICommandHandler*>(receiver))
        if (handler->command(event))
            return true;
    // Cleared first because a QEvent starts accepted and the same event object is reused at every
    // step of the chain.
    event.ignore();
    QCoreApplication::sendEvent(receiver, &event);
    return event.isAccepted();
}

} // namespace

ICommandEvent::ICommandEvent(unsigned long command, CommandSource source, bool fromMouse)
    : QEvent(eventType()), command(command), origin(source), mouse(fromMouse)
{
}

QEvent::Type ICommandEvent::eventType()
{
    // Registered once per process, so every command event carries the same type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void postCommand(QObject* target, unsigned long command, CommandSource source, bool fromMouse)
{
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target, handedOver([target, command, source, fromMouse] { sendCommand(target, command, source, fromMouse); }),
        Qt::QueuedConnection);
}

bool sendCommand(QObject* target, unsigned long command, CommandSource source, bool fromMouse)
{
    constexpr int longestOwnerChain = 64;      // owners set in a circle end here, not in a hang
    ICommandEvent event(command, source, fromMouse);
    QObject* receiver = target;
    for (int step = 0; receiver && step < longestOwnerChain; ++step, receiver = commandOwner(receiver))
        if (deliverTo(receiver, event))
            return true;
    return false;
}

void setCommandOwner(QObject* object, QObject* owner)
{
    object->setProperty(ownerProperty, owner ? QVariant::fromValue(QPointer<QObject>(owner)) : QVariant());
}

QObject* commandOwner(const QObject* object)
{
    const QVariant owner = object->property(ownerProperty);
    // A stored owner that has been destroyed gives null, which ends the chain instead of falling
    // back to the parent.
    if (owner.isValid())
        return owner.value<QPointer<QObject>>().data();
    return object->parent();
}
