/*
 * Turns each key of an accelerator table into a window-wide QShortcut on the window; activating it
 * posts the key's command to the window as an accelerator command.
 */
#include "platform/gui/iaccelerator.h"

#include "platform/gui/icommandevent.h"
#include "platform/iexception.h"
#include "platform/iresourcelibrary.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace {

const IAcceleratorTable& loadTable(unsigned long tableId)
{
    // Without a loaded resource module no table can be read, so construction fails with
    // IAccessError.
    if (!resourceLibrary)
        throw IAccessError("accelerator table " + std::to_string(tableId) + ": no resource module is loaded");
    return resourceLibrary->loadAccelerators(tableId);
}

} // namespace

IAccelerator::IAccelerator(unsigned long tableId, QWidget* window) : IAccelerator(loadTable(tableId), window) {}

IAccelerator::IAccelerator(const IAcceleratorTable& table, QWidget* window) : QObject(window)
{
    // A guarded pointer: a shortcut that fires after the window is gone posts nothing.
    QPointer<QWidget> target(window);
    for (const IAcceleratorKey& key : table.keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(key.keys)), window);
        shortcut->setContext(Qt::WindowShortcut);
        const unsigned long command = key.command;
        connect(shortcut, &QShortcut::activated, this, [target, command] {
            if (target)
                postCommand(target, command, CommandSource::accelerator);
        });
    }
}
