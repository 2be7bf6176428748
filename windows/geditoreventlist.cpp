/*
 * Shows the events of one person in a two-column grid, with event titles and bitmaps in column 1
 * and the person's role in column 2. The shown person and the selected row sit under the view
 * lock; reads that go through the person also take the database lock. Painting holds both locks
 * from beginRows to endRows, and drawCell reads from the person within that span. A click or
 * right-click moves the selection and redraws only the two rows affected.
 */
#include "windows/geditoreventlist.h"

#include "database/gevent.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/gui/istandardcolors.h"
#include "platform/gui/iwindowid.h"
#include "platform/iresourcelibrary.h"
#include "windows/listcelltext.h"
#include "windows/packedcolumnwidths.h"
#include "windows/widgetwork.h"

#include <algorithm>

namespace {

constexpr unsigned long eventTitle = 2465;
constexpr unsigned long roleTitle = 2467;
constexpr unsigned long emptyTextId = 2462;
constexpr unsigned long eventBitmapId = 3041;
constexpr int bitmapIndent = 3;
constexpr int bitmapDrop = 7;        // below the middle of the cell
// The title starts this many pixels in from the cell's left edge, to the right of the bitmap drawn
// at bitmapIndent.
constexpr int titleIndent = 20;

} // namespace

GEditorEventList::GEditorEventList(unsigned long windowId, QWidget* parent, GMankind& database, int packedWidths,
                                   std::recursive_mutex* viewLock)
    : GListControl(parent, Grid::on), database(database), sharedLock(viewLock),
      eventBitmap(IGBitmap(eventBitmapId).setTransparentColor(IGBitmap::magenta))
{
    setWindowId(this, windowId);
    // The packed value holds two widths: the first goes to the event column, the second to the
    // role column.
    const PackedColumnWidths widths = PackedColumnWidths::unpack(packedWidths);
    addColumn(loadText(eventTitle), widths.first);
    addColumn(loadText(roleTitle), widths.second);
    setEmptyText(loadText(emptyTextId));
}

void GEditorEventList::showPerson(GPerson* shown)
{
    {
        // Only the view lock is held while the person changes. The refresh runs afterwards through
        // doWidgetWork, outside the lock. Row 1 is selected even when the new person has no
        // events.
        std::scoped_lock lock(viewLock());
        person = shown;
        selected = 1;
    }
    doWidgetWork(this, [this] { refresh(); });
}

GPerson* GEditorEventList::shownPerson() const
{
    std::scoped_lock lock(viewLock());
    return person;
}

int GEditorEventList::selectedRow() const
{
    std::scoped_lock lock(viewLock());
    return selected;
}

GEvent* GEditorEventList::selectedEvent() const
{
    std::scoped_lock lock(viewLock());
    return person ? person->getEvent(selected) : nullptr;
}

int GEditorEventList::packedColumnWidths() const
{
    // Columns count from 1, matching the order in which the constructor added them.
    return PackedColumnWidths::pack(columnWidth(1), columnWidth(2));
}

// ---- rows ---------------------------------------------------------------------------------------

int GEditorEventList::rowCount() const
{
    // Both locks are taken, so the person cannot be swapped or changed while its events are
    // counted.
    std::scoped_lock lock(database.lock(), viewLock());
    return person ? person->eventCount() : 0;
}

int GEditorEventList::rowHeight() const
{
    // At least 16 pixels, whatever height the base list would give.
    return std::max(16, GListControl::rowHeight());
}

int GEditorEventList::minimumColumnWidth(int) const
{
    return 20;
}

bool GEditorEventList::beginRows(int)
{
    // Both locks stay held until endRows releases them. The answer is false when no person is
    // shown or the person has no events.
    return paintLocks.hold(database.lock(), viewLock(), [this] { return person && person->eventCount() > 0; });
}

void GEditorEventList::endRows()
{
    paintLocks.release();
}

void GEditorEventList::drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before)
{
    // Only the pass before the cells are drawn, and only the selected row, gets the frame. The pen
    // is set back to black for the cells.
    if (!before || row != selected)
        return;
    context.setPenColor(IStandardColors::paleGrey);
    context.drawRectangle(rowRectangle);
    context.setPenColor(IStandardColors::black);
}

void GEditorEventList::drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font)
{
    // This relies on beginRows having found a person, with the locks still held.
    const GEvent* event = person->getEvent(row);
    if (column == 1) {
        // Example: minY 100 and maxY 116 give a middle of 108, so the bitmap is placed at y 101.
        const int middle = (cell.minY + cell.maxY) / 2;
        ListCellText::drawBitmap(context, cell, eventBitmap.pixmap(),
                                 IPoint{cell.minX + bitmapIndent, middle - bitmapDrop});
        // The bitmap is drawn even when no event comes back for the row; only the title is
        // skipped.
        if (event)
            ListCellText::draw(context, cell, font, event->getTitle(), titleIndent);
    } else if (event) {
        ListCellText::draw(context, cell, font, event->roleOf(person));
    }
}

// ---- the user -----------------------------------------------------------------------------------

void GEditorEventList::rowClicked(int row)
{
    int old = 0;
    {
        std::scoped_lock lock(viewLock());
        // Clicking the row that is already selected changes nothing and redraws nothing.
        if (row == selected)
            return;
        old = selected;
        selected = row;
    }
    // Both rows are redrawn after the lock is released: the old row loses its frame and the new
    // row gains it.
    redrawRow(old);
    redrawRow(row);
}

QMenu* GEditorEventList::rowMenu(int row)
{
    // The row under the menu becomes selected first, so the menu's commands act on it through
    // selectedRow and selectedEvent.
    rowClicked(row);
    return new IPopupMenu(eventMenu, this);
}
