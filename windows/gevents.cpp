/*
 * Builds the event window as a horizontal splitter that holds the event list and the event editor,
 * and ties its lifetime to the global eventsWindow and to eventsSettings. The busy state is passed
 * on to both halves. A close is refused while busy; otherwise the editor commits first. Column
 * widths go back into the settings when the window is destroyed.
 */
#include "windows/gevents.h"

#include "platform/gui/ifont.h"
#include "platform/gui/iwindowid.h"
#include "windows/eventssettings.h"
#include "windows/geventeditor.h"
#include "windows/geventlist.h"

#include <QSplitter>

#include <algorithm>

GEvents* eventsWindow = nullptr;

namespace {

constexpr unsigned long titleText = 2005;

} // namespace

GEvents::GEvents(QWidget* mainWindow, GMankind& database)
    : GSideWindow(frameId, titleText, QStringLiteral("events"), mainWindow, eventsSettings.floating != 0)
{
    setFont(IFont(QStringLiteral("Helv"), 8).qFont());    // the font of the settings is kept, not used
    eventsWindow = this;

    split = new QSplitter(Qt::Horizontal, this);
    setWindowId(split, 1);
    // Neither half can be dragged down to zero width.
    split->setChildrenCollapsible(false);
    list = new GEventList(2, split, database, eventsSettings.widths);
    editor = new GEventEditor(3, split, database, this);
    // With equal stretch factors the two halves grow alike when the window is resized.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    showPlaced(eventsSettings.rectangle, eventsSettings.maximized);
    // The sizes are set after placement, once the splitter has its width; std::max keeps each
    // share at least 1 when the width is 0 or 1.
    const int half = std::max(1, split->width() / 2);
    split->setSizes({half, half});        // equal shares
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

void GEvents::rememberGeometry()
{
    rememberPlacement(eventsSettings.rectangle, eventsSettings.maximized);
}

void GEvents::setFloating(bool floating)
{
    eventsSettings.floating = floating ? 1 : 0;
    // With no window open only the setting changes; the next window reads it in its constructor.
    if (eventsWindow)
        eventsWindow->applyFloating(floating);
}

bool GEvents::isFloating()
{
    return eventsSettings.floating != 0;
}
