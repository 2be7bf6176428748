#include "windows/gevents.h"

#include "platform/gui/ifont.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/iresourcelibrary.h"
#include "windows/eventssettings.h"
#include "windows/geventeditor.h"
#include "windows/geventlist.h"

#include <QCloseEvent>
#include <QIcon>
#include <QSplitter>

GEvents* eventsWindow = nullptr;

namespace {

constexpr unsigned long titleText = 2005;
constexpr unsigned long frameIcon = 3002;

} // namespace

GEvents::GEvents(QWidget* mainWindow, GMankind& database)
    : QMainWindow(eventsSettings.floating ? nullptr : mainWindow, Qt::Window), mainWindow(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowId(this, frameId);
    setWindowTitle(QString::fromStdString(loadText(titleText)));
    setFont(IFont(QStringLiteral("Helv"), 8).qFont());
    setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
    eventsWindow = this;

    split = new QSplitter(Qt::Horizontal, this);
    setWindowId(split, 1);
    split->setChildrenCollapsible(false);
    list = new GEventList(2, split, database, eventsSettings.widths);
    editor = new GEventEditor(3, split, database, this);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    FramePlacement::place(this, eventsSettings.rectangle, mainWindow);
    const int half = std::max(1, split->width() / 2);
    split->setSizes({half, half});        // equal shares
    if (eventsSettings.maximized)
        showMaximized();
    else
        show();
}

GEvents::~GEvents()
{
    for (int column = 1; column <= GEventList::columns; ++column)
        eventsSettings.widths[std::size_t(column - 1)] = list->columnWidth(column);
    eventsWindow = nullptr;
    // Both leave the database before the window goes.
    delete list;
    delete editor;
}

void GEvents::setBusy()
{
    busy = true;
    editor->disable();
    list->disable();
}

void GEvents::clearBusy()
{
    busy = false;
    editor->enable();
    list->enable();
}

bool GEvents::queryClose()
{
    if (busy)
        return false;
    editor->showEvent(editor->shownEvent());    // the pending edits go in
    return true;
}

void GEvents::closeEvent(QCloseEvent* event)
{
    if (queryClose())
        event->accept();
    else
        event->ignore();
}

void GEvents::rememberGeometry()
{
    if (!isMinimized() && !isMaximized())
        eventsSettings.rectangle = IWindowPlacement::frameRectangle(this);
    eventsSettings.maximized = isMaximized() ? 1 : 0;
}

void GEvents::setFloating(bool floating)
{
    eventsSettings.floating = floating ? 1 : 0;
    if (eventsWindow)
        eventsWindow->applyOwner();
}

bool GEvents::isFloating()
{
    return eventsSettings.floating != 0;
}

void GEvents::applyOwner()
{
    FramePlacement::setOwner(this, eventsSettings.floating ? nullptr : mainWindow.data());
}
