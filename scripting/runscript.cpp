#include "scripting/runscript.h"

#include "platform/gui/resourcetext.h"
#include "scripting/engine/gscriptmanager.h"
#include "scripting/gscriptdialog.h"

#include <QMessageBox>

namespace {

constexpr unsigned long notStartedText = 2617;

}  // namespace

bool runScript(GScriptManager& manager, QWidget* owner, std::size_t index, const GScriptWindow::Links& links)
{
    if (index != 0) {
        if (index > manager.count())
            return false;
        manager.setCurrent(manager.entry(index, true), manager.entry(index, false));
    } else {
        GScriptDialog dialog(owner);
        if (dialog.exec() != GScriptDialog::runResult)
            return false;
    }

    auto* window = new GScriptWindow(owner, manager.folder(), manager.currentFile(), manager.currentTitle(), links);
    if (!window->hasStarted()) {
        delete window;
        QMessageBox box(QMessageBox::Information, text(programTitleText),
                        text(notStartedText), QMessageBox::Ok, owner);
        box.exec();
        return false;
    }
    window->show();
    window->activateWindow();
    window->raise();
    return true;
}
