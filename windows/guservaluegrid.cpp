/*
 * Shows a person's user-field values as two columns, the field's name and its value, and edits one
 * value at a time in an editor widget laid over the value cell. A click or a row menu calls
 * startEdit. startEdit commits any open edit, creates an editor matching the field's type on a
 * canvas child of the row area, loads the person's value into it and places it. commitEdit reads
 * back a changed value and stores it inside a database change batch. The shown person and the edit
 * row are read and written under the view lock, together with the database lock wherever the
 * database is read. Database notifications close the edit and queue the editor's removal and a
 * refresh.
 */
#include "windows/guservaluegrid.h"

#include "controls/gdatefield.h"
#include "controls/geditfield.h"
#include "controls/gnumberfield.h"
#include "controls/gtristatebox.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/istandardcolors.h"
#include "platform/gui/iwindowid.h"
#include "platform/iresourcelibrary.h"
#include "windows/listcelltext.h"
#include "windows/packedcolumnwidths.h"
#include "windows/widgetwork.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

constexpr unsigned long fieldTitle = 2820;
constexpr unsigned long valueTitle = 2821;
constexpr unsigned long emptyTextId = 2828;
constexpr unsigned long yesText = 2855;
constexpr unsigned long noText = 2856;
constexpr unsigned long unsetText = 2857;
// Added to every row's height by rowHeight, which placeCellEditor also uses to find the edited
// row.
constexpr int extraRowHeight = 6;     // room for the cell editors
constexpr int cellMargin = 3;

} // namespace

GUserValueGrid::GUserValueGrid(unsigned long windowId, QWidget* parent, GMankind& database, int packedWidths,
                               std::recursive_mutex* viewLock)
    : GListControl(parent, Grid::on), database(database), sharedLock(viewLock)
{
    setWindowId(this, windowId);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, *IStandardColors::color(IStandardColors::paleGrey));
    setPalette(grey);
    // The two column widths come packed in one int; packedColumnWidths packs the current ones the
    // same way.
    const PackedColumnWidths widths = PackedColumnWidths::unpack(packedWidths);
    addColumn(loadText(fieldTitle), widths.first);
    addColumn(loadText(valueTitle), widths.second);
    setEmptyText(loadText(emptyTextId));

    // One canvas hosts every editor in turn and stays hidden while no edit is open.
    canvas = new QWidget(rowArea());
    canvas->setAutoFillBackground(true);
    setWindowId(canvas, cellWindowId);
    canvas->hide();
    database.addObserver(this);
}

GUserValueGrid::~GUserValueGrid()
{
    detachFromDatabase();
}

void GUserValueGrid::detachFromDatabase()
{
    // The flag makes detaching happen once, so an early call and the destructor do not both remove
    // the observer.
    if (!attached)
        return;
    attached = false;
    database.removeObserver(this);
}

GPerson* GUserValueGrid::shownPerson() const
{
    std::scoped_lock lock(viewLock());
    return person;
}

int GUserValueGrid::editRow() const
{
    std::scoped_lock lock(viewLock());
    return editing;
}

int GUserValueGrid::packedColumnWidths() const
{
    return PackedColumnWidths::pack(columnWidth(1), columnWidth(2));
}

// ---- the person and the open cell ---------------------------------------------------------------

void GUserValueGrid::showPerson(GPerson* shown)
{
    // Committed first, so a pending edit is stored on the person it was made for.
    commitEdit();
    {
        std::scoped_lock lock(viewLock());
        person = shown;
        if (!shown)
            editing = 0;
    }
    if (!shown)
        removeCellEditor();
    loadCellEditor();
    refresh();
}

void GUserValueGrid::startEdit(int row)
{
    // The old editor is committed and removed before a new one is made, and editing is cleared
    // before the checks, so an invalid row or no person leaves no edit open.
    commitEdit();
    removeCellEditor();
    int type = 0;
    {
        std::scoped_lock lock(database.lock(), viewLock());
        editing = 0;
        if (!person || row < 1 || row > database.userFieldCount())
            return;
        editing = row;
        type = database.userFieldType(row);
    }
    createCellEditor(type);
    // createCellEditor leaves cell null for a type it does not know, and then no editor is shown.
    if (!cell)
        return;
    loadCellEditor();
    placeCellEditor();
    canvas->show();
    cell->show();
    cell->setFocus();
}

void GUserValueGrid::commitEdit()
{
    if (!cell)
        return;
    // The person and row are copied under the view lock, and the editor is then read without
    // holding it.
    GPerson* target = nullptr;
    int row = 0;
    {
        std::scoped_lock lock(viewLock());
        target = person;
        row = editing;
    }
    if (!target || row == 0)
        return;
    std::string text;                // what a text value views
    const auto edited = takeEditedValue(text);
    if (!edited)
        return;                      // no batch: an empty one inside another view's would end it
    if (beforeCommit)
        beforeCommit(target);
    database.beginChange();
    {
        std::scoped_lock lock(database.lock(), viewLock());
        // The shown person may have changed since it was copied; the value is stored only if the
        // same person is still shown.
        if (person == target)
            target->setUserValue(*edited, row);
    }
    database.endChange(this);
}

void GUserValueGrid::disable()
{
    // Committed before the editor is removed, or a value typed but not yet committed would be
    // lost.
    commitEdit();
    {
        std::scoped_lock lock(viewLock());
        editing = 0;
    }
    removeCellEditor();
    GListControl::disable();
}

void GUserValueGrid::createCellEditor(int fieldType)
{
    switch (fieldType) {
    case GUserField::yesNoType:
        cell = new GTriStateBox(cellWindowId, canvas);
        break;
    case GUserField::textType:
        cell = new GEditField(canvas);
        break;
    case GUserField::numberType:
        cell = new GNumberField(canvas);
        break;
    case GUserField::dateType:
        cell = new GDateField(canvas);
        break;
    default:
        return;                      // a type this program does not know: no editor
    }
    // loadCellEditor and takeEditedValue cast cell according to cellType, so it must match the
    // widget just created.
    cellType = fieldType;
    setWindowId(cell, cellWindowId);
    cell->setFocusPolicy(Qt::StrongFocus);
}

void GUserValueGrid::loadCellEditor()
{
    if (!cell)
        return;
    std::scoped_lock lock(database.lock(), viewLock());
    // With no person or no edit row the editor loads as an unset value.
    const std::optional<GUserValue> value = person && editing ? person->getUserValue(editing) : std::nullopt;
    switch (cellType) {
    case GUserField::yesNoType: {
        auto* box = static_cast<GTriStateBox*>(cell);
        const int state = value ? value->getAnswer() : 0;
        box->setState(state == 1 || state == 2 ? state : 0);
        // Clears the flag the load itself set, so only the user's changes count as an edit.
        box->takeModified();
        break;
    }
    case GUserField::textType:
    case GUserField::numberType: {
        auto* field = static_cast<GEntryField*>(cell);
        field->setText(QString::fromStdString(valueText(cellType, value)));
        field->setModified(false);
        break;
    }
    case GUserField::dateType:
        static_cast<GDateField*>(cell)->setDate(value ? value->getDate() : GDate());
        break;
    }
}

void GUserValueGrid::placeCellEditor()
{
    const int row = editRow();
    if (!cell || row == 0)
        return;
    // The canvas covers the whole cell inside its grid lines and paints it in the rows' colour, so
    // that nothing of the value drawn below it shows through around or behind the editor.
    const QSize minimum = cell->minimumSizeHint();
    // The editor fills the value column less both margins, but never narrower than its minimum:
    // with column 2 at 100 and margin 3, the width is 94.
    const int width = std::max(columnWidth(2) - 2 * cellMargin, minimum.width());
    const int height = minimum.height();
    const int band = std::max(1, rowHeight());
    // With horizontalOffset 1 and column 1 at 120, the canvas starts at x 121, just past the grid
    // line.
    const int left = columnWidth(1) + 1 - (horizontalOffset() - 1);
    // Row 5 with topRow 3 and a band of 20 gives a top of 40.
    const int top = (row - topRow()) * band;
    // band - 1 leaves the grid line below the row uncovered, unless the editor is taller.
    const int cellHeight = std::max(height, band - 1);
    canvas->setGeometry(left, top, width + 2 * cellMargin - 1, cellHeight);
    // The editor is centred vertically: a cell height of 19 and an editor height of 15 put it at y
    // 2.
    cell->setGeometry(cellMargin - 1, (cellHeight - height) / 2, width, height);
}

void GUserValueGrid::removeCellEditor()
{
    canvas->hide();
    if (!cell)
        return;
    QWidget* old = cell;
    // cell is cleared before the widget is hidden, so a call that comes back in while hiding sees
    // no editor.
    cell = nullptr;
    cellType = 0;
    old->hide();
    old->deleteLater();              // it may be in one of its own handlers
}

// An empty outer optional means nothing changed; an empty inner one means the value was cleared.
// For text and number editors, text receives what was typed.
std::optional<std::optional<GUserValue>> GUserValueGrid::takeEditedValue(std::string& text)
{
    switch (cellType) {
    case GUserField::yesNoType: {
        auto* box = static_cast<GTriStateBox*>(cell);
        if (!box->takeModified())
            return std::nullopt;
        // State 0 is stored as no value rather than as an answer.
        if (box->state() == 0)
            return std::optional<GUserValue>();
        return GUserValue::yesNo(std::uint8_t(box->state()));
    }
    case GUserField::textType:
    case GUserField::numberType: {
        auto* field = static_cast<GEntryField*>(cell);
        if (!field->isModified())
            return std::nullopt;
        field->setModified(false);
        text = field->text().toStdString();
        // An emptied text or number field clears the value.
        if (text.empty())
            return std::optional<GUserValue>();
        if (cellType == GUserField::textType)
            return GUserValue::text(text);
        return GUserValue::number(numberFromText(text));
    }
    case GUserField::dateType: {
        auto* field = static_cast<GDateField*>(cell);
        if (!field->takeModified())
            return std::nullopt;
        if (!field->date().isSet())
            return std::optional<GUserValue>();
        return GUserValue::date(field->date());
    }
    }
    // Reached with no editor, so there is nothing to commit.
    return std::nullopt;
}

void GUserValueGrid::dropEdit(bool dropPerson)
{
    {
        std::scoped_lock lock(viewLock());
        // The row is given up at once under the lock; the widget work runs later through
        // doWidgetWork.
        editing = 0;
        if (dropPerson)
            person = nullptr;
    }
    doWidgetWork(this, [this] {
        if (editRow() == 0)          // unless an edit began since
            removeCellEditor();
        refresh();
    });
}

// ---- values as text -----------------------------------------------------------------------------

std::string GUserValueGrid::valueText(int fieldType, const std::optional<GUserValue>& value)
{
    switch (fieldType) {
    case GUserField::yesNoType: {
        const int state = value ? value->getAnswer() : 0;
        // Answer 1 shows the yes text, 2 the no text, and any other answer or no value the unset
        // text.
        return loadText(state == 1 ? yesText : state == 2 ? noText : unsetText);
    }
    case GUserField::textType:
        return value ? std::string(value->getText()) : std::string();
    case GUserField::numberType:
        // A stored value of another type shows empty rather than as a number.
        if (value && value->getType() == GUserField::numberType)
            return std::to_string(value->getNumber());
        return {};
    default:
        return {};
    }
}

// Reading stops at the first character that is not a digit, so "12a3" gives 12 and an empty string
// 0. Each step is capped, so "4294967296" stays at 2147483647 once it reaches that value.
std::int32_t GUserValueGrid::numberFromText(const std::string& digits)
{
    // The field takes only digits, but at any length: a number beyond 32 bits is kept at the
    // largest one rather than wrapped.
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    std::int64_t number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            break;
        number = std::min(largest, number * 10 + (digit - '0'));
    }
    return std::int32_t(number);
}

// ---- rows ---------------------------------------------------------------------------------------

int GUserValueGrid::rowCount() const
{
    std::scoped_lock lock(viewLock());
    // With no person there are no rows, whatever the number of fields.
    return person ? database.userFieldCount() : 0;
}

int GUserValueGrid::rowHeight() const
{
    return GListControl::rowHeight() + extraRowHeight;
}

bool GUserValueGrid::beginRows(int)
{
    // The row test runs through paintLocks together with both locks, which stay with paintLocks
    // until endRows releases them.
    return paintLocks.hold(database.lock(), viewLock(), [this] { return person && database.userFieldCount() > 0; });
}

void GUserValueGrid::endRows()
{
    paintLocks.release();
}

void GUserValueGrid::drawCell(IGraphicContext& context, const IRectangle& cellRectangle, int column, int row,
                              const IFont& font)
{
    // Names are drawn in dark blue and values in black.
    if (column == 1) {
        context.setPenColor(IStandardColors::darkBlue);
        ListCellText::draw(context, cellRectangle, font, database.userFieldName(row));
        return;
    }
    context.setPenColor(IStandardColors::black);
    const int type = database.userFieldType(row);
    const std::optional<GUserValue> value = person->getUserValue(row);
    // Values other than dates are drawn as the text valueText gives them.
    if (type != GUserField::dateType) {
        ListCellText::draw(context, cellRectangle, font, valueText(type, value));
        return;
    }
    QPainter& painter = context.painter();
    // The clip is intersected with any existing one and undone by restore, so a long date cannot
    // spill into the next cell.
    painter.save();
    painter.setClipRect(QRect(context.devicePoint({cellRectangle.minX, cellRectangle.maxY}),
                              context.devicePoint({cellRectangle.maxX, cellRectangle.minY})),
                        Qt::IntersectClip);
    GDate::draw(value ? value->getDate() : GDate(), context,
                IPoint{cellRectangle.minX + ListCellText::indent, cellRectangle.minY + font.maxDescender()}, font,
                true);
    painter.restore();
}

void GUserValueGrid::viewChanged()
{
    // Scrolling or resizing moves the open editor along with its cell.
    placeCellEditor();
}

void GUserValueGrid::rowClicked(int row)
{
    startEdit(row);
}

QMenu* GUserValueGrid::rowMenu(int row)
{
    // A row menu opens the editor on that row and offers no menu.
    startEdit(row);
    return nullptr;
}

// ---- the database -------------------------------------------------------------------------------

void GUserValueGrid::commitEdits()
{
    // Off the GUI thread (a save job) the open cell was committed before the job began: the grid is
    // locked while a job runs.
    if (!calledOnGuiThread())
        return;
    commitEdit();
    // The refresh shows the value just committed.
    refresh();
}

void GUserValueGrid::personsCleared()
{
    // The persons are gone, so the shown person is dropped along with the edit.
    dropEdit(true);
}

void GUserValueGrid::userFieldsChanged()
{
    // The person stays shown, but the edit is closed, since its row may now stand for another
    // field.
    dropEdit(false);
}
