#include "windows/gpersonlistwindow.h"

#include "platform/dosservices.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/iresourcelibrary.h"
#include "windows/gpersonlist.h"
#include "windows/gsortdialog.h"
#include "windows/listsettings.h"

#include <QCloseEvent>
#include <QIcon>

GPersonListWindow* personListWindow = nullptr;

namespace {

constexpr unsigned long titleText = 2004;
constexpr unsigned long frameIcon = 3002;
constexpr unsigned long clientId = 1;
constexpr unsigned long sortDialogId = 1000;

} // namespace

GPersonListWindow::GPersonListWindow(QWidget* mainWindow, GMankind& database)
    : QMainWindow(listSettings.floating ? nullptr : mainWindow, Qt::Window), mainWindow(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowId(this, frameId);
    setWindowTitle(QString::fromStdString(loadText(titleText)));
    setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
    personListWindow = this;

    const IFont font(QString::fromStdString(listSettings.font.name), listSettings.font.pointSize);
    personList = new GPersonList(clientId, this, database, font, listSettings.widths, listSettings.sortKey);
    setCentralWidget(personList);

    FramePlacement::place(this, listSettings.rectangle, mainWindow);
    if (listSettings.maximized)
        showMaximized();
    else
        show();
}

GPersonListWindow::~GPersonListWindow()
{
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
    DosBeep(200, 200);
    return false;
}

void GPersonListWindow::closeEvent(QCloseEvent* event)
{
    if (queryClose())
        event->accept();
    else
        event->ignore();
}

void GPersonListWindow::rememberGeometry()
{
    if (!isMinimized() && !isMaximized())
        listSettings.rectangle = IWindowPlacement::frameRectangle(this);
    listSettings.maximized = isMaximized() ? 1 : 0;
    listSettings.font = {personList->textFont().name().toStdString(), personList->textFont().pointSize()};
    listSettings.sortKey = personList->sortKey();
}

bool GPersonListWindow::command(const ICommandEvent& event)
{
    if (event.commandId() == sortCommand)
        editSortOrder();
    else
        postCommand(mainWindow, event.commandId(), event.source(), event.isFromMouse());
    return true;
}

void GPersonListWindow::editSortOrder()
{
    GSortDialog dialog(sortDialogId, this, *personList, personList->sortKey());
    if (dialog.showModally() == GSortDialog::okResult)
        personList->setSortKey(dialog.sortKey());
}

void GPersonListWindow::setFloating(bool floating)
{
    listSettings.floating = floating ? 1 : 0;
    if (personListWindow)
        personListWindow->applyOwner();
}

bool GPersonListWindow::isFloating()
{
    return listSettings.floating != 0;
}

void GPersonListWindow::applyOwner()
{
    FramePlacement::setOwner(this, listSettings.floating ? nullptr : mainWindow.data());
}
