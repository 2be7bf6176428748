#include "windows/geventeditor.h"

#include "controls/gdatefield.h"
#include "controls/geditfield.h"
#include "controls/ghintcontainer.h"
#include "database/gevent.h"
#include "database/gmankind.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/qstringfromutf8.h"
#include "platform/gui/resourcetext.h"
#include "windows/gparticipantlist.h"
#include "windows/groledialog.h"
#include "windows/widgetwork.h"

#include <QIcon>
#include <QLabel>

namespace {

constexpr unsigned long firstLabelText = 2673;
constexpr unsigned long firstStatusText = 2670;
constexpr unsigned long roleDialogId = 1000;


QIcon pageIcon(unsigned long bitmap)
{
    return QIcon(IGBitmap(bitmap).setTransparentColor(IGBitmap::magenta).pixmap());
}

} // namespace

GEventEditor::GEventEditor(unsigned long windowId, QWidget* parent, GMankind& database, QWidget* dialogOwner)
    : GTabbedNotebook(windowId, parent), database(database), dialogOwner(dialogOwner)
{
    page1 = new IMultiCellCanvas(this);
    setWindowId(page1, 1);
    title = new GEditField(page1);
    firstDate = new GDateField(page1);
    secondDate = new GDateField(page1);
    firstText = new GEditField(page1);
    secondText = new GEditField(page1);
    QWidget* const fields[] = {title, firstDate, secondDate, firstText, secondText};
    for (int k = 0; k < 5; ++k) {
        auto* label = new QLabel(text(firstLabelText + unsigned(k)), page1);
        setWindowId(label, 10 + unsigned(k));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setWindowId(fields[k], 15 + unsigned(k));
        page1->addToCell(label, 2, 2 + 2 * k);
        page1->addToCell(fields[k], 4, 2 + 2 * k);
    }
    const ISize margin = IMultiCellCanvas::defaultCell();
    page1->setColumnWidth(4, 0, true);
    page1->setColumnWidth(5, margin.width);
    page1->setRowHeight(11, margin.height);

    participants = new GParticipantList(2, this, database, this);
    setCommandOwner(participants, this);   // what the list does not handle comes here
    unusedPage = new GHintContainer(3, this);
    unusedPage->setHintText(QStringLiteral("Not implemented !"));

    const std::pair<QWidget*, unsigned long> pages[] = {{page1, 3028}, {participants, 3029}, {unusedPage, 3022}};
    for (int k = 0; k < 3; ++k) {
        addTab(pages[k].first, pageIcon(pages[k].second), QString());
        setTabToolTip(k, text(firstStatusText + unsigned(k)));
    }

    database.addObserver(this);             // shows the current event
    enableDropOn(participants->rowArea(), GDragKind::person);
}

GEventEditor::~GEventEditor()
{
    database.removeObserver(this);
    timer.stop();
}

GEvent* GEventEditor::shownEvent() const
{
    std::scoped_lock lock(shownLock);
    return shown;
}

// ---- showing and committing ---------------------------------------------------------------------

void GEventEditor::showEvent(GEvent* event)
{
    GEvent* const old = shownEvent();
    commit();
    {
        std::scoped_lock lock(shownLock);
        shown = event;
    }
    if (event && event == old)
        return;                      // the fields keep what they show
    fillFields();
}

void GEventEditor::commit()
{
    GEvent* event = nullptr;
    {
        std::scoped_lock lock(shownLock);
        event = shown;
        shown = nullptr;
    }
    if (!event)
        return;
    database.beginChange();
    {
        std::scoped_lock lock(database.lock());
        if (title->isModified()) {
            title->setModified(false);
            event->setTitle(title->text().toStdString());
        }
        if (firstDate->takeModified())
            event->setFirstDate(firstDate->date());
        if (secondDate->takeModified())
            event->setSecondDate(secondDate->date());
        if (firstText->isModified()) {
            firstText->setModified(false);
            event->setFirstText(firstText->text().toStdString());
        }
        if (secondText->isModified()) {
            secondText->setModified(false);
            event->setSecondText(secondText->text().toStdString());
        }
    }
    database.endChange(this);
}

void GEventEditor::fillFields()
{
    std::scoped_lock lock(database.lock(), shownLock);
    GEvent* const event = shown;
    participants->showEvent(event);
    if (!event) {
        dismissRoleDialog();
        for (GEditField* field : {title, firstText, secondText})
            field->GEntryField::setText(QString());
        firstDate->setDate(GDate());
        secondDate->setDate(GDate());
        setFieldsWritable(false);
        participants->disable();
        unusedPage->disable();
        atLastTick = fieldContents();
        return;
    }
    title->GEntryField::setText(qStringFromUtf8(event->getTitle()));
    firstText->GEntryField::setText(qStringFromUtf8(event->getFirstText()));
    secondText->GEntryField::setText(qStringFromUtf8(event->getSecondText()));
    for (GEditField* field : {title, firstText, secondText})
        field->setModified(false);
    firstDate->setDate(event->getFirstDate());
    secondDate->setDate(event->getSecondDate());
    atLastTick = fieldContents();
    // While the program is busy everything stays locked; unlocking opens it again.
    if (disabled)
        return;
    setFieldsWritable(true);
    participants->enable();
    unusedPage->enable();
}

void GEventEditor::replaceShown(GEvent* event)
{
    {
        std::scoped_lock lock(shownLock);
        shown = event;
    }
    participants->showEvent(event);
    doWidgetWork(this, [this] { fillFields(); });
}

void GEventEditor::setFieldsWritable(bool writable)
{
    for (GEditField* field : {title, firstText, secondText}) {
        if (writable)
            field->setWritable();
        else
            field->setReadOnly();
    }
    for (GDateField* field : {firstDate, secondDate}) {
        if (writable)
            field->setWritable();
        else
            field->setReadOnly();
    }
}

// Edits are written once they have rested from one tick to the next, so one to two ticks (at most
// 2000 ms) after the last change. A title typed just before a click in the event list thus goes in
// with that click, which the list reads against the order the user saw: written by a tick in
// between, it would re-sort the list first, and the click would meet the event that moved onto the
// row instead of the one aimed at.
bool GEventEditor::autoCommit()
{
    if (!isVisible())
        return false;                // closing: the window wrote its edits as it closed
    if (disabled)
        return true;                 // a job runs; a later tick writes
    const FieldContents now = fieldContents();
    if (now != atLastTick) {
        atLastTick = now;
        return true;
    }
    showEvent(shownEvent());
    return false;
}

GEventEditor::FieldContents GEventEditor::fieldContents() const
{
    return {title->text(), firstDate->date(), secondDate->date(), firstText->text(), secondText->text()};
}

// ---- the busy state -----------------------------------------------------------------------------

void GEventEditor::disable()
{
    disabled = true;
    setFieldsWritable(false);
    participants->disable();
    unusedPage->disable();
    dismissRoleDialog();
}

void GEventEditor::enable()
{
    if (shownEvent()) {
        setFieldsWritable(true);
        participants->enable();
        unusedPage->enable();
    }
    disabled = false;
}

// ---- participants -------------------------------------------------------------------------------

bool GEventEditor::askRole(const GPerson& person, const std::string& role, std::string& answer)
{
    return GRoleDialog::ask(roleDialogId, dialogOwner, person, role, answer, lastRoleDialog);
}

void GEventEditor::dismissRoleDialog()
{
    if (lastRoleDialog)
        lastRoleDialog->dismiss(GRoleDialog::cancelResult);
}

void GEventEditor::personDropped(GPerson* person)
{
    GEvent* const event = shownEvent();
    if (!event || !person || event->findParticipant(person) != 0)
        return;
    std::string role;
    if (!askRole(*person, std::string(), role) || shownEvent() != event)
        return;                      // cancelled, or another event is shown by now
    database.commitPendingEdits();   // what was typed about the person in another view goes in first
    database.beginChange();
    event->addParticipant(person, role);
    database.endChange(this);
    participants->showEvent(event);
}

bool GEventEditor::command(const ICommandEvent& command)
{
    const unsigned long id = command.commandId();
    if (id != removeCommand && id != makeCurrentCommand && id != editRoleCommand)
        return false;
    GEvent* const event = shownEvent();
    const int row = participants->selectedRow();
    GPerson* const person = event ? event->participantAt(row) : nullptr;
    if (!person)
        return true;
    if (id == makeCurrentCommand) {
        database.setCurrentPerson(person);
        return true;
    }
    std::string role;
    // The dialog runs its own event loop, in which the event may change: it gets a copy.
    if (id == editRoleCommand && (!askRole(*person, std::string(event->roleAt(row)), role) || shownEvent() != event))
        return true;
    database.commitPendingEdits();
    database.beginChange();
    if (id == removeCommand)
        event->removeParticipantAt(row);
    else
        event->setRoleAt(row, role);
    database.endChange(this);
    participants->showEvent(event);
    return true;
}

// ---- the database -------------------------------------------------------------------------------

void GEventEditor::eventsChanged(GMankindObserver* source)
{
    if (source == this)
        return;
    GEvent* const event = shownEvent();
    if (event && event->isChangedInCurrentBatch())
        replaceShown(event);         // another view changed it: its pending edits are dropped
}

void GEventEditor::commitEdits()
{
    // Off the GUI thread (a save job) the edits were committed before the job began, and the
    // fields have been read-only since.
    if (calledOnGuiThread())
        showEvent(shownEvent());
}

void GEventEditor::currentEventChanged(GEvent*, GEvent* newEvent)
{
    if (calledOnGuiThread())
        showEvent(newEvent);
    else
        replaceShown(newEvent);
}

void GEventEditor::eventsCleared()
{
    replaceShown(nullptr);           // forgotten without a commit: it is about to be deleted
}

void GEventEditor::eventAdded(GEvent*, bool)
{
    if (calledOnGuiThread())
        showEvent(database.getCurrentEvent());
    else
        replaceShown(database.getCurrentEvent());
}

void GEventEditor::eventsReloaded(const GEventSequence&)
{
    eventAdded(nullptr, false);
}
