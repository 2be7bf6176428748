/*
 * Draws the participants of one event as a two-column list (a bitmap with the person's name, then
 * the role) and lets the user move the selected one. Rows and `selected` count from 1, the same
 * way as participantAt, roleAt and swapParticipants. showEvent may set `event` and `selected` from
 * any thread under eventLock. Painting runs between beginRows and endRows with the database lock
 * and eventLock held in that order. Each move is one change batch of the database.
 */
#include "windows/gparticipantlist.h"

#include "database/gevent.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/gui/iwindowid.h"
#include "platform/iresourcelibrary.h"
#include "windows/listcelltext.h"
#include "windows/widgetwork.h"

#include <algorithm>

namespace {

constexpr unsigned long personTitle = 2464;
constexpr unsigned long roleTitle = 2467;
constexpr unsigned long emptyTextId = 2461;
constexpr int bitmapIndent = 3;
constexpr int nameIndent = 17;
const QColor paleGrey{204, 204, 204};

} // namespace

GParticipantList::GParticipantList(unsigned long windowId, QWidget* parent, GMankind& database,
                                   GMankindObserver* changeSource)
    : GListControl(parent, Grid::on), database(database), changeSource(changeSource),
      person(IGBitmap(3040).setTransparentColor(IGBitmap::magenta))
{
    setWindowId(this, windowId);
    addColumn(loadText(personTitle), 0);
    addColumn(loadText(roleTitle), 0);
    setEmptyText(loadText(emptyTextId));
}

void GParticipantList::showEvent(GEvent* shown)
{
    {
        std::scoped_lock lock(eventLock);
        event = shown;
        // The first row is selected again even when the new event has no participants or there is
        // no event at all.
        selected = 1;
    }
    // The caller may be on another thread, so the redraw goes through doWidgetWork instead of
    // calling refresh directly.
    doWidgetWork(this, [this] { refresh(); });
}

GEvent* GParticipantList::shownEvent() const
{
    std::scoped_lock lock(eventLock);
    return event;
}

int GParticipantList::selectedRow() const
{
    std::scoped_lock lock(eventLock);
    return selected;
}

// ---- rows ---------------------------------------------------------------------------------------

int GParticipantList::rowCount() const
{
    std::scoped_lock lock(eventLock);
    return event ? event->participantCount() : 0;
}

int GParticipantList::rowHeight() const
{
    // Rows are never lower than 16 pixels, however small the font makes the base list's rows.
    return std::max(16, GListControl::rowHeight());
}

int GParticipantList::minimumColumnWidth(int) const
{
    return 17;
}

bool GParticipantList::beginRows(int)
{
    // Both locks stay held from here until endRows, which lets drawCell use `event` unchecked.
    // When there is no event or it has no participants, this returns false and no rows are drawn.
    return paintLocks.hold(database.lock(), eventLock, [this] { return event && event->participantCount() > 0; });
}

void GParticipantList::endRows()
{
    paintLocks.release();
}

void GParticipantList::drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before)
{
    // Only the pass before the cells frames a row, and only the selected row. The pen goes back to
    // black for the drawing that follows.
    if (!before || row != selected)
        return;
    context.setPenColor(paleGrey);
    context.drawRectangle(rowRectangle);
    context.setPenColor(Qt::black);
}

void GParticipantList::drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font)
{
    if (column == 1) {
        // The bitmap's top sits 7 pixels above the cell's middle. For a cell from y 20 to 36, the
        // middle is 28 and the top is 21. The name then starts nameIndent pixels in, clear of the
        // bitmap.
        ListCellText::drawBitmap(context, cell, person.pixmap(),
                                 IPoint{cell.minX + bitmapIndent, (cell.minY + cell.maxY) / 2 - 7});
        // A row whose participant is null shows only the bitmap.
        if (const GPerson* participant = event->participantAt(row))
            ListCellText::draw(context, cell, font, participant->getDisplayName(), nameIndent);
    } else {
        ListCellText::draw(context, cell, font, event->roleAt(row));
    }
}

// ---- the user -----------------------------------------------------------------------------------

void GParticipantList::rowClicked(int row)
{
    int old = 0;
    {
        std::scoped_lock lock(eventLock);
        if (row == selected)
            return;
        old = selected;
        selected = row;
    }
    // Both rows are redrawn after the lock is released: first the one that lost the frame, then
    // the one that gained it.
    redrawRow(old);
    redrawRow(row);
}

QMenu* GParticipantList::rowMenu(int row)
{
    // A right-click selects the row first, so the menu's moves act on that row.
    rowClicked(row);
    auto* menu = new IPopupMenu(participantMenu, this);
    // The first row cannot move up and the last row cannot move down.
    if (row == 1)
        menu->disableItem(moveUpCommand);
    if (row == rowCount())
        menu->disableItem(moveDownCommand);
    return menu;
}

bool GParticipantList::command(const ICommandEvent& command)
{
    switch (command.commandId()) {
    case moveUpCommand:
        moveSelected(-1);
        return true;
    case moveDownCommand:
        moveSelected(1);
        return true;
    default:
        return false;            // on to the editor
    }
}

void GParticipantList::moveSelected(int step)
{
    {
        std::scoped_lock lock(eventLock);
        const int target = selected + step;
        // Out-of-range moves do nothing. For example, with 3 participants and row 3 selected,
        // moving down gives target 4, which is above 3.
        if (!event || target < 1 || target > event->participantCount() || selected < 1 ||
            selected > event->participantCount())
            return;
        // A batch, so that the new order marks the database modified and the views hear of it.
        database.beginChange();
        event->swapParticipants(selected, target);
        selected = target;
    }
    // The batch ends after eventLock is released, so the observers told by endChange do not run
    // under the list's lock.
    database.endChange(changeSource);
    // The list is redrawn with the new order, and the frame follows the moved participant.
    refresh();
}
