/*
 * Shows every event of the database as a sortable list of five columns that follows the database
 * through the observer calls. The base GSortedRecordList keeps the sorted copy. This class
 * supplies the order (compareEvents, appendSortKey and orderComparesTexts, each switching on the
 * member column), the painting of rows and cells, and the user's clicks, menus and commands.
 * Clicks, menu openings and drag starts on a row all go through rowClicked, which makes that row's
 * event the database's current one. The currentEventChanged notification that follows passes the
 * old and the new event to showRecordChange.
 */
#include "windows/geventlist.h"

#include "database/gevent.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/gui/istandardcolors.h"
#include "platform/gui/iwindowid.h"
#include "platform/iresourcelibrary.h"
#include "windows/foldedtextorder.h"
#include "windows/listcelltext.h"

namespace {

constexpr unsigned long eventMenu = 1402;
constexpr unsigned long emptyTextId = 2463;
constexpr unsigned long newEventTitle = 2465;
// Column k takes its title from the text id firstColumnTitle + k - 1, so the five titles use
// consecutive ids.
constexpr unsigned long firstColumnTitle = 2673;
const QColor darkGreen{0, 146, 0};

// Column numbers start at 1, as the list's headers and drawCell number them: title 1, firstDate 2,
// secondDate 3, firstText 4, secondText 5.
enum Column { title = 1, firstDate, secondDate, firstText, secondText };

// Builds a three-way result from GDate's operator< alone: a < b gives -1, b < a gives 1, and two
// dates where neither is less than the other give 0.
int compareDates(const GDate& first, const GDate& second)
{
    return first < second ? -1 : second < first ? 1 : 0;
}

} // namespace

// The columns, the empty text and an empty refresh come before the observer registration, because
// the registration is what fills the copy.
GEventList::GEventList(unsigned long windowId, QWidget* parent, GMankind& database, const ColumnWidths& widths)
    : GSortedRecordList<GEvent>(parent, database)
{
    setWindowId(this, windowId);
    setEmptyText(loadText(emptyTextId));
    for (int k = 1; k <= columns; ++k)
        addColumn(loadText(firstColumnTitle + unsigned(k) - 1), widths[std::size_t(k - 1)]);
    refresh();
    database.addObserver(this);   // fills and sorts the copy
    enableDragFrom(rowArea(), GDragKind::event);
}

// Leaves the database so that no further notifications reach the list once it is gone.
GEventList::~GEventList()
{
    database().removeObserver(this);
}

// ---- order --------------------------------------------------------------------------------------

int GEventList::sortColumn() const
{
    // Reads column under the lock of the sorted copy rather than without a lock.
    std::scoped_lock lock(copyLock());
    return column;
}

void GEventList::resort(int newColumn)
{
    // The column changes inside the callback that sortRecords runs, so the new column and the sort
    // happen together; 0 or less becomes 1, so resort(-2) sorts by title.
    sortRecords([this, newColumn] { column = newColumn <= 0 ? 1 : newColumn; });
}

int GEventList::compareEvents(const GEvent& first, const GEvent& second) const
{
    // The default case covers secondText and also any column past 5, such as 7, which then sorts
    // by the second text.
    switch (column) {
    case title: return compareFoldedText(first.getTitle(), second.getTitle());
    case firstDate: return compareDates(first.getFirstDate(), second.getFirstDate());
    case secondDate: return compareDates(first.getSecondDate(), second.getSecondDate());
    case firstText: return compareFoldedText(first.getFirstText(), second.getFirstText());
    default: return compareFoldedText(first.getSecondText(), second.getSecondText());
    }
}

void GEventList::appendSortKey(std::string& key, const GEvent& event) const
{
    // Picks the column the same way compareEvents does, default included: dates become numeric
    // keys from GDate::sortKey, and texts become folded-text keys.
    switch (column) {
    case title: appendFoldedTextKey(key, event.getTitle()); break;
    case firstDate: appendNumberKey(key, event.getFirstDate().sortKey()); break;
    case secondDate: appendNumberKey(key, event.getSecondDate().sortKey()); break;
    case firstText: appendFoldedTextKey(key, event.getFirstText()); break;
    default: appendFoldedTextKey(key, event.getSecondText()); break;
    }
}

bool GEventList::orderComparesTexts() const
{
    // True for the three text columns and for any other number, since every column that is not a
    // date falls to a text comparison.
    return column != firstDate && column != secondDate;
}

// ---- rows ---------------------------------------------------------------------------------------

void GEventList::drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before)
{
    const GEvent* event = paintedRecord(row);
    // Only the pass before the cells frames a row, and only the row of the database's current
    // event; a row with no record gets no frame.
    if (!before || !event || event != database().getCurrentEvent())
        return;
    context.setPenColor(darkGreen);
    context.drawRectangle(rowRectangle);
    // The pen goes back to black so that later drawing on the same context is not green.
    context.setPenColor(IStandardColors::black);
}

void GEventList::drawCell(IGraphicContext& context, const IRectangle& cell, int cellColumn, int row, const IFont& font)
{
    const GEvent* event = paintedRecord(row);
    // A row with no painted record draws nothing, and a column number outside 1..5 draws nothing
    // either.
    if (!event)
        return;
    switch (cellColumn) {
    case title: ListCellText::draw(context, cell, font, event->getTitle()); break;
    case firstDate: ListCellText::drawDate(context, cell, font, event->getFirstDate()); break;
    case secondDate: ListCellText::drawDate(context, cell, font, event->getSecondDate()); break;
    case firstText: ListCellText::draw(context, cell, font, event->getFirstText()); break;
    case secondText: ListCellText::draw(context, cell, font, event->getSecondText()); break;
    default: break;
    }
}

// ---- the user -----------------------------------------------------------------------------------

void GEventList::headerClicked(int clicked)
{
    // Clicking the header of the column already in use sorts by it again.
    resort(clicked);
}

void GEventList::rowClicked(int row)
{
    // A row with no event, such as one past the last, leaves the current event unchanged.
    if (GEvent* event = shownRecordAt(row))
        database().setCurrentEvent(event);
}

QMenu* GEventList::rowMenu(int row)
{
    // The right-clicked row becomes current first, so the menu's delete command, which deletes the
    // current event, acts on that row.
    rowClicked(row);
    return new IPopupMenu(eventMenu, this);
}

QMenu* GEventList::emptyAreaMenu()
{
    auto* menu = new IPopupMenu(eventMenu, this);
    // In the empty area no row was chosen, so delete is disabled and the current event stays as it
    // was.
    menu->disableItem(deleteEventCommand);
    return menu;
}

GEvent* GEventList::eventAt(QPoint point)
{
    // Returns the event under the start point of the drag, or null where no row holds one.
    const int row = rowAtPoint(point);
    GEvent* event = shownRecordAt(row);
    if (event)
        rowClicked(row);            // the dragged event becomes current
    return event;
}

bool GEventList::command(const ICommandEvent& event)
{
    if (event.commandId() == newEventCommand) {
        // The title numbers the event one past the current count: with 4 events, the new one ends
        // in " # 5".
        const std::string name = loadText(newEventTitle) + " # " + std::to_string(database().eventCount() + 1);
        // The new event starts with default dates and empty texts.
        database().addEvent(name, GDate(), GDate(), "", "");
    } else if (event.commandId() == deleteEventCommand) {
        database().deleteCurrentEvent();
    }
    return true;
}

// ---- the database -------------------------------------------------------------------------------

void GEventList::eventsChanged(GMankindObserver*)
{
    // Ignores which observer caused the change; changes from any source are settled in the copy.
    settleChangedRecords();
}

void GEventList::currentEventChanged(GEvent* oldEvent, GEvent* newEvent)
{
    showRecordChange(oldEvent, newEvent, true);
}

void GEventList::eventsCleared()
{
    clearRecords();
}

void GEventList::eventAdded(GEvent* event, bool more)
{
    // The second argument is true only when no more events of the same run follow (more is false).
    insertRecord(event, !more);
}

void GEventList::eventsReloaded(const GEventSequence& events)
{
    takeRecords(events);
    // The new sequence is sorted again by the column in use, because takeRecords does not sort it.
    resort(sortColumn());
}
