/*
 * Implements the person list's top-level window. The constructor sets the global pointer, builds
 * the GPersonList from listSettings (font, column widths, sort key) and shows it at the saved
 * place. The destructor writes the column widths back and clears the pointer. While busy, the list
 * is disabled and queryClose beeps and refuses to close. Commands other than the sort command are
 * posted on to the main window.
 */
#include "windows/gpersonlistwindow.h"

#include "platform/dosservices.h"
#include "platform/gui/icommandevent.h"
#include "windows/gpersonlist.h"
#include "windows/gsortdialog.h"
#include "windows/listsettings.h"

GPersonListWindow* personListWindow = nullptr;

namespace {

constexpr unsigned long titleText = 2004;
constexpr unsigned long clientId = 1;
constexpr unsigned long sortDialogId = 1000;

} // namespace

GPersonListWindow::GPersonListWindow(QWidget* mainWindow, GMankind& database)
    : GSideWindow(frameId, titleText, QStringLiteral("list"), mainWindow, listSettings.floating != 0)
{
    personListWindow = this;
    const IFont font(QString::fromStdString(listSettings.font.name), listSettings.font.pointSize);
    personList = new GPersonList(clientId, this, database, font, listSettings.widths, listSettings.sortKey);
    setCentralWidget(personList);
    showPlaced(listSettings.rectangle, listSettings.maximized);
}

GPersonListWindow::~GPersonListWindow()
{
    // Column widths are copied back here rather than in rememberGeometry, so every closed window
    // leaves its widths for the next one.
    for (int column = 1; column <= GPersonList::columns; ++column)
        listSettings.widths[std::size_t(column - 1)] = personList->columnWidth(column);
    personListWindow = nullptr;
}

void GPersonListWindow::setBusy()
{
    locked = true;
    personList->disable();
}

void GPersonListWindow::clearBusy()
{
    locked = false;
    personList->enable();
}

bool GPersonListWindow::queryClose()
{
    if (!locked)
        return true;
    // A short beep tells the user why the close was refused.
    DosBeep(200, 200);
    return false;
}

void GPersonListWindow::rememberGeometry()
{
    rememberPlacement(listSettings.rectangle, listSettings.maximized);
    listSettings.font = {personList->textFont().name().toStdString(), personList->textFont().pointSize()};
    listSettings.sortKey = personList->sortKey();
}

bool GPersonListWindow::command(const ICommandEvent& event)
{
    if (event.commandId() == sortCommand)
        editSortOrder();
    else
        postCommand(mainWindow(), event.commandId(), event.source(), event.isFromMouse());
    // Every command counts as handled, since those not handled here go on to the main window.
    return true;
}

void GPersonListWindow::editSortOrder()
{
    GSortDialog dialog(sortDialogId, this, *personList, personList->sortKey());
    // Any result other than OK leaves the list's key as it was.
    if (dialog.showModally() == GSortDialog::okResult)
        personList->setSortKey(dialog.sortKey());
}

void GPersonListWindow::setFloating(bool floating)
{
    listSettings.floating = floating ? 1 : 0;
    // Only a window that is open is re-owned; otherwise the setting alone changes.
    if (personListWindow)
        personListWindow->applyFloating(floating);
}

bool GPersonListWindow::isFloating()
{
    return listSettings.floating != 0;
}
