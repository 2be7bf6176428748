#pragma once

#include <QEvent>

class QObject;

// Where a command came from, as handlers may ask.
enum class CommandSource { pushButton, menu, accelerator, other };

// A numbered command on its way to a window: a tool button's window id, a menu item's id, an
// accelerator's command. It goes to its target first and then up the target's owner chain (the
// owner set with setCommandOwner, else the Qt parent) until a window handles it, so that a control
// that does not handle commands passes them on to the window it belongs to.
//
// A window handles commands by deriving from ICommandHandler, or by overriding QObject::event and
// accepting the event.
class ICommandEvent : public QEvent {
public:
    ICommandEvent(unsigned long command, CommandSource source, bool fromMouse = false);

    static QEvent::Type eventType();

    unsigned long commandId() const { return command; }
    CommandSource source() const { return origin; }
    bool isFromMouse() const { return mouse; }

private:
    unsigned long command;
    CommandSource origin;
    bool mouse;
};

// Queues the command for target; callable from any thread. It is delivered on target's thread by
// its event loop, after what is running now; when target is destroyed first, it is dropped. The
// caller keeps target alive for the duration of this call.
void postCommand(QObject* target, unsigned long command, CommandSource source = CommandSource::other,
                 bool fromMouse = false);

// Delivers the command at once, on the calling thread (target's own); true when a window handled it.
bool sendCommand(QObject* target, unsigned long command, CommandSource source = CommandSource::other,
                 bool fromMouse = false);

// The window that receives the commands `object` does not handle; null to go back to the parent.
void setCommandOwner(QObject* object, QObject* owner);
QObject* commandOwner(const QObject* object);
