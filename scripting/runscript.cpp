/*
 * Picks the script from a menu index or the run dialog, checks that its file can be read, and
 * opens its output window. Each failure after the choice is reported in an information box.
 */
#include "scripting/runscript.h"

#include "platform/filefaulttext.h"
#include "platform/gui/resourcetext.h"
#include "scripting/engine/gscriptmanager.h"
#include "scripting/engine/scriptfolder.h"
#include "scripting/gscriptdialog.h"

#include <QMessageBox>

namespace {

constexpr unsigned long unreadableText = 2608;
constexpr unsigned long notStartedText = 2617;

void tell(QWidget* owner, const QString& message)
{
    QMessageBox box(QMessageBox::Information, text(programTitleText), message, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace

bool runScript(GScriptManager& manager, QWidget* owner, std::size_t index, const GScriptWindow::Links& links)
{
    if (index != 0) {
        // An index past the list returns false with no message.
        if (index > manager.count())
            return false;
        manager.setCurrent(manager.entry(index, true), manager.entry(index, false));
    } else {
        GScriptDialog dialog(owner);
        if (dialog.exec() != GScriptDialog::runResult)
            return false;
    }

    // A menu entry may name a script that is not there now; the interpreter would only give a
    // return code for it.
    if (const int fault = scriptFileFault(manager.folder(), manager.currentFile())) {
        const std::string path = (manager.folder() / manager.currentFile()).string();
        tell(owner, text(unreadableText) + "\n" + QString::fromStdString(path) + "\n" +
                        QString::fromStdString(fileFaultText(fault, FileAccess::read)));
        return false;
    }
    auto* window = new GScriptWindow(owner, manager.folder(), manager.currentFile(), manager.currentTitle(), links);
    // A window whose run could not start was never shown, so it is deleted here.
    if (!window->hasStarted()) {
        delete window;
        tell(owner, text(notStartedText));
        return false;
    }
    // Shown, activated and raised so the new output window comes up in front of its owner.
    window->show();
    window->activateWindow();
    window->raise();
    return true;
}
