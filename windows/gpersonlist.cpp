/*
 * Implements the person list. It keeps a sorted copy of the database's persons through
 * GSortedRecordList, orders that copy by a key string of column bytes, draws each row's eight
 * cells, and turns clicks and menus into changes of the current or root person. The constructor
 * builds the columns and sets the key while the copy is still empty, and only then registers as an
 * observer, so the first fill is sorted by that key. The observer callbacks then keep the copy in
 * step with the database. comparePersons and appendSortKey walk the same key in the same column
 * order.
 */
#include "windows/gpersonlist.h"

#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/gui/istandardcolors.h"
#include "platform/gui/iwindowid.h"
#include "platform/iresourcelibrary.h"
#include "windows/foldedtextorder.h"
#include "windows/listcelltext.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr unsigned long personMenu = 1070;
constexpr unsigned long emptyAreaMenuId = 1400;
// Column titles are consecutive texts from this id: column c takes firstColumnTitle + c - 1, so
// column 3 (name) takes 2652.
constexpr unsigned long firstColumnTitle = 2650;

// Column numbers start at 1 and double as the bytes of the sort key, from pid = 1 to deathPlace =
// 8; the loops over 1..columns rely on this order.
enum Column { pid = 1, sex, name, firstName, birthDate, birthPlace, deathDate, deathPlace };

// A function-local static, so one filler is shared by every list and built on first use; it is
// empty until setPersonMenuFiller runs, which is why rowMenu tests it before calling.
GPersonList::PersonMenuFiller& menuFiller()
{
    static GPersonList::PersonMenuFiller filler;
    return filler;
}

// Three-way compare built only from operator<, so two dates that are neither less nor greater
// count as equal (0).
int compareDates(const GDate& first, const GDate& second)
{
    return first < second ? -1 : second < first ? 1 : 0;
}

// The same three-way compare for PID and sex values.
template <class Number>
int compareNumbers(Number first, Number second)
{
    return first < second ? -1 : second < first ? 1 : 0;
}

} // namespace

// Takes the larger of two widths: three title widths plus 6, or the ten digits of the largest
// 32-bit value plus the cell indent on both sides plus 2. For a 20-pixel title, 70-pixel digits
// and an indent of 4, that is max(66, 80) = 80.
int GPersonList::defaultPidWidth(const IFont& font)
{
    // The widest identifier, with room on both sides: three times the title's width cut the
    // leading digits of large identifiers off.
    const QString widest = QString::number(std::numeric_limits<std::uint32_t>::max());
    const int title = 3 * font.textWidth(QString::fromStdString(loadText(firstColumnTitle))) + 6;
    return std::max(title, font.textWidth(widest) + 2 * ListCellText::indent + 2);
}

GPersonList::GPersonList(unsigned long windowId, QWidget* parent, GMankind& database, const IFont& font,
                         const ColumnWidths& widths, const std::string& sortKey)
    : GSortedRecordList<GPerson>(parent, database), listFont(font),
      male(IGBitmap(3003).setTransparentColor(IGBitmap::magenta)),
      female(IGBitmap(3004).setTransparentColor(IGBitmap::magenta)),
      sexNotSet(IGBitmap(3005).setTransparentColor(IGBitmap::magenta))
{
    setWindowId(this, windowId);
    setSortKey(sortKey);         // the copy is still empty: nothing is sorted yet
    setFont(font.qFont());
    // Saved widths are indexed from 0 while columns count from 1; only the PID column gets a
    // computed default here, and the other widths go to addColumn unchanged.
    for (int column = 1; column <= columns; ++column) {
        int width = widths[std::size_t(column - 1)];
        if (column == pid && width <= 0)
            width = defaultPidWidth(font);
        addColumn(loadText(firstColumnTitle + unsigned(column) - 1), width);
    }
    database.addObserver(this);  // fills and sorts the copy
    // Rows become a drag source of persons only after the database has filled the list.
    enableDragFrom(rowArea(), GDragKind::person);
}

GPersonList::~GPersonList()
{
    // Unregisters so the database stops calling the observer methods of this list.
    database().removeObserver(this);
}

void GPersonList::setPersonMenuFiller(PersonMenuFiller filler)
{
    // Replaces the one shared filler; open lists use it from their next row menu, since rowMenu
    // reads it at each call.
    menuFiller() = std::move(filler);
}

// ---- order --------------------------------------------------------------------------------------

void GPersonList::setSortKey(const std::string& newKey)
{
    // The key is assigned inside the callable handed to sortRecords, not before the call, so the
    // base runs the change of key as part of its sorting step.
    sortRecords([this, &newKey] { key = newKey.empty() ? std::string(1, char(pid)) : newKey; });
}

std::string GPersonList::sortKey() const
{
    // Returns a copy taken under copyLock(), so the caller keeps its own string even if the key is
    // replaced later.
    std::scoped_lock lock(copyLock());
    return key;
}

int GPersonList::comparePersons(const GPerson& first, const GPerson& second) const
{
    // The first key column on which the two persons differ decides. Key bytes 3 then 4 sort by
    // surname and, among equal surnames, by first names.
    for (const char byte : key) {
        int order = 0;
        // The cast keeps bytes above 127 from turning negative before the switch; such bytes fall
        // to default.
        switch (static_cast<unsigned char>(byte)) {
        case pid: order = compareNumbers(first.getPID(), second.getPID()); break;
        case sex: order = compareNumbers(first.getSex(), second.getSex()); break;
        case name: order = compareFoldedText(first.getName(), second.getName()); break;
        case firstName: order = compareFoldedText(first.getFirstName(), second.getFirstName()); break;
        case birthDate: order = compareDates(first.getBirthDate(), second.getBirthDate()); break;
        case birthPlace: order = compareFoldedText(first.getBirthPlace(), second.getBirthPlace()); break;
        case deathDate: order = compareDates(first.getDeathDate(), second.getDeathDate()); break;
        case deathPlace: order = compareFoldedText(first.getDeathPlace(), second.getDeathPlace()); break;
        default: break;          // not a column: skipped
        }
        if (order != 0)
            return order;
    }
    // Equal on every column of the key.
    return 0;
}

void GPersonList::appendSortKey(std::string& bytes, const GPerson& person) const
{
    // Builds one byte string per person from the key's columns in key order. Numbers and dates go
    // through appendNumberKey, sex as its single raw byte, and texts through appendFoldedTextKey.
    for (const char byte : key) {
        switch (static_cast<unsigned char>(byte)) {
        case pid: appendNumberKey(bytes, person.getPID()); break;
        case sex: bytes.push_back(char(person.getSex())); break;
        case name: appendFoldedTextKey(bytes, person.getName()); break;
        case firstName: appendFoldedTextKey(bytes, person.getFirstName()); break;
        case birthDate: appendNumberKey(bytes, person.getBirthDate().sortKey()); break;
        case birthPlace: appendFoldedTextKey(bytes, person.getBirthPlace()); break;
        case deathDate: appendNumberKey(bytes, person.getDeathDate().sortKey()); break;
        case deathPlace: appendFoldedTextKey(bytes, person.getDeathPlace()); break;
        default: break;          // not a column: skipped
        }
    }
}

bool GPersonList::orderComparesTexts() const
{
    // True when the key holds any of the text columns 3, 4, 6 or 8; a key of only PID, sex and
    // dates gives false.
    return key.find_first_of(std::string{char(name), char(firstName), char(birthPlace), char(deathPlace)})
        != std::string::npos;
}

// ---- rows ---------------------------------------------------------------------------------------

int GPersonList::rowHeight() const
{
    // Rows are at least 16 high, whatever height the base gives for the font.
    return std::max(16, GListControl::rowHeight());
}

int GPersonList::minimumColumnWidth(int column) const
{
    // Only the sex column has a floor, of 14; the others may shrink to nothing.
    return column == sex ? 14 : 0;
}

void GPersonList::drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before)
{
    // Only the pass before the cells draws, and only for the current person's row: a red frame,
    // then the pen goes back to black. Rows with no record return here.
    const GPerson* person = paintedRecord(row);
    if (!before || !person || person != database().getCurrentPerson())
        return;
    context.setPenColor(IStandardColors::red);
    context.drawRectangle(rowRectangle);
    context.setPenColor(IStandardColors::black);
}

void GPersonList::drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font)
{
    const GPerson* person = paintedRecord(row);
    if (!person)
        return;
    // The root person's cell is drawn with a red pen; for other persons the context's pen is used
    // as it stands.
    if (database().isRoot(person))
        context.setPenColor(IStandardColors::red);
    switch (column) {
    case pid: ListCellText::drawRightAligned(context, cell, font, QString::number(person->getPID())); break;
    case sex: {
        // Any sex other than male or female shows the sexNotSet bitmap.
        const IGBitmap& bitmap = person->getSex() == GPerson::male     ? male
                                 : person->getSex() == GPerson::female ? female
                                                                       : sexNotSet;
        const IPoint centre = cell.center();
        // The bitmap's top-left goes 6 left of and 7 above the cell centre: a centre at (20, 10)
        // places it at (14, 3).
        ListCellText::drawBitmap(context, cell, bitmap.pixmap(), IPoint{centre.x - 6, centre.y - 7});
        break;
    }
    case name: ListCellText::draw(context, cell, font, person->getName()); break;
    case firstName: ListCellText::draw(context, cell, font, person->getFirstName()); break;
    case birthDate: ListCellText::drawDate(context, cell, font, person->getBirthDate()); break;
    case birthPlace: ListCellText::draw(context, cell, font, person->getBirthPlace()); break;
    case deathDate: ListCellText::drawDate(context, cell, font, person->getDeathDate()); break;
    case deathPlace: ListCellText::draw(context, cell, font, person->getDeathPlace()); break;
    default: break;
    }
}

// ---- the user -----------------------------------------------------------------------------------

void GPersonList::headerClicked(int column)
{
    // A header click replaces the whole key with that one column, so an order over several columns
    // comes only from the sort dialog.
    setSortKey(std::string(1, char(column)));
}

void GPersonList::rowClicked(int row)
{
    // A row with no record changes nothing.
    if (GPerson* person = shownRecordAt(row))
        database().setCurrentPerson(person);
}

void GPersonList::rowDoubleClicked(int)
{
    database().makeCurrentRoot();   // the first click of the double click made the row's person current
}

QMenu* GPersonList::rowMenu(int row)
{
    // Selects the row's person first, so the menu, which the filler builds for the current person,
    // acts on the row that was clicked.
    rowClicked(row);
    // The menu's parent is this list, which is also the command target handed to the filler.
    auto* menu = new IPopupMenu(personMenu, this);
    if (menuFiller())
        menuFiller()(*menu, this);
    return menu;
}

QMenu* GPersonList::emptyAreaMenu()
{
    return new IPopupMenu(emptyAreaMenuId, this);
}

int GPersonList::currentRow() const
{
    // The highlighted row follows the database's current person, not a selection kept by the list.
    return rowOf(database().getCurrentPerson());
}

GPerson* GPersonList::personAt(QPoint point)
{
    // As a side effect, the person found under the point becomes current; a point over no row
    // returns null and changes nothing.
    GPerson* person = shownRecordAt(rowAtPoint(point));
    if (person)
        database().setCurrentPerson(person);
    return person;
}

// ---- the database -------------------------------------------------------------------------------

void GPersonList::personsChanged(GMankindObserver*)
{
    // The source of the change is ignored; the base settles every changed record.
    settleChangedRecords();
}

void GPersonList::currentPersonChanged(GPerson* oldPerson, GPerson* newPerson)
{
    // Current and root changes both go through showRecordChange; the flag is true for the current
    // person and false for the root.
    showRecordChange(oldPerson, newPerson, true);
}

void GPersonList::rootPersonChanged(GPerson* oldRoot, GPerson* newRoot)
{
    showRecordChange(oldRoot, newRoot, false);
}

void GPersonList::personsCleared()
{
    clearRecords();
}

void GPersonList::personAdded(GPerson* person, bool more)
{
    // The second argument is !more, so it is true only for the last person of a batch.
    insertRecord(person, !more);
}

void GPersonList::personsReloaded(const GPersonSequence& persons)
{
    takeRecords(persons);
    // Setting the key to its own value sorts the copy that was just taken.
    setSortKey(sortKey());
}
