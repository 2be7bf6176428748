/*
 * Edits the person the database marks as current, on five tabbed pages: the person's fields on a
 * scrollable canvas, a grid of user values, a hint page, the person's events and the person's
 * files. `shown` and `partnership` are guarded by viewLock, which is always taken after the
 * database lock. setPerson first commits the edits made to the person on view, then fills the
 * fields; commit gathers changed fields and writes them in one change batch. disable and enable
 * switch the pages while a job runs, and the `locked` flag keeps partnership fields and event
 * commands shut until enable.
 */
#include "windows/gpersoneditor.h"

#include "controls/gdatefield.h"
#include "controls/geditfield.h"
#include "controls/gfilelist.h"
#include "controls/ghintcontainer.h"
#include "controls/gmemofield.h"
#include "controls/gpictureview.h"
#include "controls/gtoolbutton.h"
#include "database/gevent.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/qstringfromutf8.h"
#include "platform/gui/resourcetext.h"
#include "platform/utf8.h"
#include "windows/geditoreventlist.h"
#include "windows/groledialog.h"
#include "windows/guservaluegrid.h"
#include "windows/widgetwork.h"

#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr unsigned long roleDialogId = 1000;
constexpr unsigned long hintText = 2080;
constexpr unsigned long firstStatusText = 2081;
constexpr unsigned long filesBitmap = 3027;
constexpr unsigned long noFilesBitmap = 3026;
// setTabIcon counts pages from 0, so the file page, which is the fifth, has index 4.
constexpr int filePage = 4;               // index of page 5
constexpr int tallRowHeight = 16;         // the memo and picture rows, before they grow
constexpr int fileRowHeight = 64;
constexpr int hintDelay = 100;            // ms before the partner button shows whom it means


QIcon pageIcon(unsigned long bitmap)
{
    // Magenta pixels of the bitmap become transparent in the tab icon.
    return QIcon(IGBitmap(bitmap).setTransparentColor(IGBitmap::magenta).pixmap());
}

unsigned long sexBitmapOf(int sex)
{
    switch (sex) {
    case GPerson::male: return GPersonEditor::maleBitmap;
    case GPerson::female: return GPersonEditor::femaleBitmap;
    // Any value other than male or female shows the unknown-sex bitmap.
    default: return GPersonEditor::unknownSexBitmap;
    }
}

// A memo keeps the line ends it was typed with; the field shows every kind as a line break.
QString memoForDisplay(std::string_view memo)
{
    QString shown = qStringFromUtf8(memo);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is replaced before lone CR. For example, "a\r\nb\rc" becomes "a\nb\nc"; in the other
    // order the CR LF would turn into two line breaks.
    shown.replace(QChar('\r'), QChar('\n'));
    return shown;
}

// Shows a window's tool tip soon after the pointer comes to rest on it: the desktop's own delay is
// longer than a glance at the partner button should take.
class QuickToolTip : public QObject {
public:
    // The filter is a child of the target, so it is deleted together with the target.
    explicit QuickToolTip(QWidget* target) : QObject(target), target(target)
    {
        delay.setSingleShot(true);
        delay.setInterval(hintDelay);
        connect(&delay, &QTimer::timeout, this, [this] {
            QToolTip::showText(QCursor::pos(), this->target->toolTip(), this->target);
        });
        target->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            delay.start();
            break;
        case QEvent::Leave:
            delay.stop();
            QToolTip::hideText();
            break;
        case QEvent::ToolTip:
            // The desktop's own tool tip is swallowed, so the text does not also appear a second
            // time after the longer delay.
            return true;             // shown by the timer instead
        default:
            break;
        }
        return false;
    }

private:
    QWidget* target;
    QTimer delay;
};

} // namespace

GPersonEditor::GPersonEditor(unsigned long windowId, QWidget* parent, QWidget* dialogOwner, GMankind& database,
                             const Options& options)
    : GTabbedNotebook(windowId, parent), database(database), dialogOwner(dialogOwner), editorFont(options.font),
      autoFocus(options.autoFocus)
{
    buildPersonPage(options);
    setFont(editorFont.qFont());

    // The grid shares viewLock, so it reads the person on view under the same lock as the editor.
    userGrid = new GUserValueGrid(50, this, database, options.userListWidths, &viewLock);
    userGrid->setBeforeCommit([this](GPerson* person) {
        // A value of the grid is about to go to the person: the name typed a moment ago goes first.
        if (!filling && person == shownPerson())
            commit();
    });
    unusedPage = new GHintContainer(60, this);
    unusedPage->setHintText(text(hintText));
    events = new GEditorEventList(70, this, database, options.eventListWidths, &viewLock);
    setCommandOwner(events, this);       // the list's menu commands come here
    buildFilePage(options.relativeNames);

    const std::pair<QWidget*, unsigned long> pages[] = {
        {personPort, 3020}, {userGrid, 3021}, {unusedPage, 3022}, {events, 3024}, {filePort, noFilesBitmap}};
    for (int k = 0; k < 5; ++k) {
        addTab(pages[k].first, pageIcon(pages[k].second), QString());
        // Tool tips for tabs 0 to 4 come from texts firstStatusText to firstStatusText + 4.
        setTabToolTip(k, text(firstStatusText + unsigned(k)));
    }
    setIconSize(QSize(IGBitmap(3020).size().width, IGBitmap(3020).size().height));
    // The file tab starts with the no-files bitmap; showPerson switches it when the person has
    // files.
    fileTab = noFilesBitmap;

    database.addObserver(this);          // shows the current person
    enableDropOn(events->rowArea(), GDragKind::event);
    // The helper is owned by the partner button and shows the partner's name after hintDelay
    // milliseconds.
    new QuickToolTip(partner);
}

GPersonEditor::~GPersonEditor()
{
    detachFromDatabase();
}

void GPersonEditor::detachFromDatabase()
{
    // The timer is stopped on every call. The observer is removed only once, because the
    // destructor calls this again after an earlier detach.
    timer.stop();
    if (!attached)
        return;
    attached = false;
    userGrid->detachFromDatabase();
    database.removeObserver(this);
}

void GPersonEditor::buildPersonPage(const Options& options)
{
    personPort = new QScrollArea(this);
    setWindowId(personPort, 10);
    personPort->setWidgetResizable(true);    // the canvas never smaller than its minimum: scroll bars then
    personPort->setFrameShape(QFrame::NoFrame);
    personPort->setFocusPolicy(Qt::NoFocus);  // a stop that shows nothing: Tab goes to the fields
    page1 = new IMultiCellCanvas;
    setWindowId(page1, 11);
    // Updates stay off while some thirty controls are placed, and are turned back on once the tab
    // order is set.
    page1->setUpdatesEnabled(false);

    const auto label = [this](unsigned long id, unsigned long textId, int column, int row, int columns,
                              Qt::Alignment vertical = Qt::AlignVCenter) {
        auto* caption = new QLabel(text(textId), page1);
        setWindowId(caption, id);
        caption->setAlignment(Qt::AlignLeft | vertical);
        page1->addToCell(caption, column, row, columns);
    };
    const auto entry = [this](unsigned long id, int row, int columns) {
        auto* field = new GEditField(page1);
        setWindowId(field, id);
        page1->addToCell(field, 3, row, columns);
        return field;
    };
    const auto date = [this](unsigned long id, int row, int columns) {
        auto* field = new GDateField(page1);
        setWindowId(field, id);
        page1->addToCell(field, 3, row, columns);
        return field;
    };

    // Labels spanning columns 1 and 2 head a group of rows, and labels in column 2 alone are
    // indented under them. Fields go in column 3, and the sex and partner buttons go in column 4.
    label(12, 2100, 1, 1, 2);
    name = entry(13, 1, 1);
    label(14, 2104, 4, 1, 1);
    sex = new GToolButton(sexCommand, page1, this);
    sex->setBitmap(unknownSexBitmap);
    sex->setFocusPolicy(Qt::TabFocus);
    page1->addToCell(sex, 4, 2, 1, 2);
    label(15, 2102, 2, 3, 1);
    firstName = entry(16, 3, 1);
    label(18, 2108, 1, 5, 2);
    birthDate = date(19, 5, 2);
    label(20, 2110, 2, 7, 1);
    birthPlace = entry(21, 7, 2);
    label(22, 2112, 1, 9, 2);
    deathDate = date(23, 9, 2);
    label(24, 2114, 2, 11, 1);
    deathPlace = entry(25, 11, 2);
    label(26, 2116, 1, 13, 2);
    marriageDate = date(27, 13, 1);
    partner = new GToolButton(partnerCommand, page1, this);
    partner->setText(QStringLiteral("-/-"));
    partner->setFocusPolicy(Qt::TabFocus);
    page1->addToCell(partner, 4, 13);
    label(29, 2118, 2, 15, 1);
    marriagePlace = entry(30, 15, 2);
    label(31, 2120, 2, 17, 1);
    divorceDate = date(32, 17, 2);
    label(33, 2122, 1, 19, 2);
    occupation = entry(34, 19, 2);
    label(35, 2124, 1, 21, 2);
    address = entry(36, 21, 2);
    label(37, 2126, 1, 23, 2, Qt::AlignTop);
    memo = new GMemoField(page1);
    setWindowId(memo, 38);
    memo->setLineWrapMode(options.memoWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    page1->addToCell(memo, 3, 23, 2);
    label(39, 2128, 1, 25, 2, Qt::AlignTop);
    picture = new GPictureView(40, page1, options.relativeNames);
    picture->setFocusPolicy(Qt::NoFocus);      // it shows no focus and takes no keys: the mouse picks
    page1->addToCell(picture, 3, 25, 2);

    // Rows 23 and 25 hold the memo and the picture; both start tallRowHeight high.
    page1->setColumnWidth(3, 0, true);
    page1->setColumnWidth(5, IMultiCellCanvas::defaultCell().width);   // the right margin
    page1->setRowHeight(23, tallRowHeight, true);
    page1->setRowHeight(25, tallRowHeight, true);
    // Focusing the canvas puts the cursor in the surname field.
    page1->setFocusProxy(name);
    // Tab goes down the page as the fields stand: the sex button after the first names beside it,
    // the partner button after the marriage date beside it.
    QWidget* const stops[] = {name,          firstName,     sex,           birthDate, birthPlace,
                              deathDate,     deathPlace,    marriageDate,  partner,   marriagePlace,
                              divorceDate,   occupation,    address,       memo};
    // Each stop is chained to the one before it. The picture takes no focus and is therefore left
    // out.
    for (std::size_t k = 1; k < std::size(stops); ++k)
        QWidget::setTabOrder(stops[k - 1], stops[k]);
    page1->setUpdatesEnabled(true);
    personPort->setWidget(page1);
}

void GPersonEditor::buildFilePage(bool relativeNames)
{
    filePort = new QScrollArea(this);
    setWindowId(filePort, 80);
    filePort->setWidgetResizable(true);
    filePort->setFrameShape(QFrame::NoFrame);
    filePort->setFocusPolicy(Qt::NoFocus);
    page5 = new IMultiCellCanvas;
    setWindowId(page5, 81);
    page5->setColumnWidth(1, 0, true);
    page5->setRowHeight(1, fileRowHeight, true);
    files = new GFileList(82, page5, relativeNames);
    page5->addToCell(files, 1, 1);
    filePort->setWidget(page5);
}

// Uses the wider of canvas and tab bar, plus a frame on each side. For example, a canvas of
// 400×500, a tab bar of 300×24 and a frame of 1 give 402×526.
QSize GPersonEditor::minimumEditorSize() const
{
    const QSize canvas = page1->minimumSizeHint();
    const QSize tabs = tabBar()->sizeHint();
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return {std::max(canvas.width(), tabs.width()) + frame, canvas.height() + tabs.height() + frame};
}

void GPersonEditor::focusShownPage()
{
    QWidget* page = currentWidget();
    // Walks the focus chain from the page and stops as soon as it leaves the page, taking the
    // first widget that Tab could reach. If no such widget exists, the notebook itself takes the
    // focus.
    for (QWidget* next = page ? page->nextInFocusChain() : nullptr; next && page->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(page)) {
            next->setFocus();   // not as by Tab, which would select the text for the next key to replace
            return;
        }
    }
    setFocus();
}

int GPersonEditor::userListWidths() const
{
    return userGrid->packedColumnWidths();
}

int GPersonEditor::eventListWidths() const
{
    return events->packedColumnWidths();
}

GPerson* GPersonEditor::shownPerson() const
{
    std::scoped_lock lock(viewLock);
    return shown;
}

int GPersonEditor::selectedPartnership() const
{
    std::scoped_lock lock(viewLock);
    return partnership;
}

// ---- showing ------------------------------------------------------------------------------------

void GPersonEditor::setPerson(GPerson* person)
{
    // Edits shown so far are written to the person on view before the choice changes, even when
    // the same person is chosen again.
    commit();
    {
        std::scoped_lock lock(database.lock(), viewLock);
        // The same person is not filled in again, so an unchanged choice leaves the fields and
        // their scroll positions as they are.
        if (person == shown)
            return;
        shown = person;
        // The last partnership is chosen, for example 3 of 3; with no partnerships the value is 0
        // and the partner fields stay read-only.
        partnership = person ? person->partnershipCount() : 0;
    }
    if (person)
        showPerson();
    else
        clearFields();
}

void GPersonEditor::showPerson()
{
    // `filling` is reset when the method returns on any path.
    const QScopedValueRollback guard(filling, true);
    if (!shownPerson())
        return;
    userGrid->commitEdit();              // its batch runs before the locks below are taken
    std::scoped_lock lock(database.lock(), viewLock);
    GPerson* const person = shown;
    // `shown` is read again under the locks, because replaceShown on another thread may have
    // cleared it after the check above.
    if (!person)
        return;
    const std::pair<GEditField*, std::string_view> texts[] = {
        {name, person->getName()},         {firstName, person->getFirstName()},
        {birthPlace, person->getBirthPlace()}, {deathPlace, person->getDeathPlace()},
        {occupation, person->getOccupation()}, {address, person->getAddress()}};
    for (const auto& [field, value] : texts) {
        field->setText(qStringFromUtf8(value));
        // setText and the other setters reset each field's modified flag, so commit sees only what
        // the user types.
        field->setModified(false);       // what the program sets is no edit
    }
    sex->setBitmap(sexBitmapOf(person->getSex()));
    // setBitmap changes the button's text, so the change flag it raises is cleared here.
    sex->exchangeTextChanged(false);
    birthDate->setDate(person->getBirthDate());
    deathDate->setDate(person->getDeathDate());
    memo->setPlainText(memoForDisplay(person->getMemo()));
    memo->document()->setModified(false);
    picture->setPicture(person->getPicture(), false);
    picture->takeModified();
    showPartnership(*person, partnership);
    userGrid->showPerson(person);
    events->showPerson(person);

    // Drawing is paused while the list is rebuilt one file at a time, then the list is redrawn
    // once.
    files->setUpdatesEnabled(false);
    files->clearFiles();
    for (int k = 1; k <= person->fileCount(); ++k)
        files->addFile(person->getFile(k), false);
    setFileTabBitmap(person->fileCount() > 0);
    files->takeModified();
    files->setUpdatesEnabled(true);
    files->update();
    // An open role dialog belongs to the person shown before, so it is cancelled.
    dismissRoleDialog();
}

void GPersonEditor::showPartnership(const GPerson& person, int selected)
{
    const int count = person.partnershipCount();
    if (selected >= 1 && selected <= count) {
        partner->setToolTip(qStringFromUtf8(person.getPartnerName(selected)));
        // The button reads selected/count, for example "2/3", and its tool tip names that partner.
        partner->setText(QStringLiteral("%1/%2").arg(selected).arg(count));
        marriageDate->setDate(person.getMarriageDate(selected));
        marriagePlace->setText(qStringFromUtf8(person.getMarriagePlace(selected)));
        divorceDate->setDate(person.getDivorceDate(selected));
        // While a job runs, the fields are filled but stay read-only; enable opens them later.
        if (!locked)
            setPartnershipWritable(true);
    } else {
        partner->setToolTip(QString());
        partner->setText(QStringLiteral("-/-"));
        marriageDate->setDate(GDate());
        marriagePlace->setText(QString());
        divorceDate->setDate(GDate());
        setPartnershipWritable(false);
    }
    // Only the place field keeps a flag that setText would raise; the dates report changes through
    // takeModified.
    marriagePlace->setModified(false);
}

void GPersonEditor::clearFields()
{
    for (GEditField* field : {name, firstName, birthPlace, deathPlace, occupation, address}) {
        field->setText(QString());
        field->setModified(false);
    }
    for (GDateField* field : {birthDate, deathDate, marriageDate, divorceDate})
        field->setDate(GDate());
    memo->setPlainText(QString());
    memo->document()->setModified(false);
    picture->setPicture(std::string(), false);
    picture->takeModified();
    files->clearFiles();
    files->takeModified();
    setFileTabBitmap(false);
    partner->setText(QStringLiteral("-/-"));
    partner->setToolTip(QString());
}

void GPersonEditor::setFileTabBitmap(bool withFiles)
{
    fileTab = withFiles ? filesBitmap : noFilesBitmap;
    setTabIcon(filePage, pageIcon(fileTab));
}

// Unlike setPerson, this writes no pending edit first; the new person's values replace whatever
// the fields hold. Only the fields are drawn, through doWidgetWork, so this can be called from any
// thread.
void GPersonEditor::replaceShown(GPerson* person)
{
    {
        std::scoped_lock lock(viewLock);
        shown = person;
        partnership = person ? person->partnershipCount() : 0;
    }
    doWidgetWork(this, [this] {
        if (shownPerson())
            showPerson();
        else
            clearFields();
    });
}

void GPersonEditor::showLastPartnership()
{
    commit();
    {
        std::scoped_lock lock(database.lock(), viewLock);
        // The last partnership is selected and the fields are filled again; on a person with none,
        // this gives 0 and "-/-".
        partnership = shown ? shown->partnershipCount() : 0;
    }
    showPerson();
}

// ---- committing ---------------------------------------------------------------------------------

void GPersonEditor::commit()
{
    GPerson* const person = shownPerson();
    if (!person)
        return;
    // Read every change report first (reading clears it), then write only when something changed:
    // a batch begun inside another view's notification would end that view's batch early.
    using Write = std::function<void(GPerson&, int partnership)>;
    std::vector<Write> writes;
    const auto entry = [&writes](GEditField* field, void (GPerson::*set)(std::string_view)) {
        if (!field->isModified())
            return;
        field->setModified(false);
        // The text is copied when the flag is read, so later typing does not change what this
        // batch writes.
        writes.push_back([set, value = field->text().toStdString()](GPerson& p, int) { (p.*set)(value); });
    };
    const auto date = [&writes](GDateField* field, void (GPerson::*set)(GDate)) {
        if (field->takeModified())
            writes.push_back([set, value = field->date()](GPerson& p, int) { (p.*set)(value); });
    };

    entry(name, &GPerson::setName);
    entry(firstName, &GPerson::setFirstName);
    if (sex->exchangeTextChanged(false)) {
        // The button's text is the id of the bitmap it shows, which is how the chosen sex is read
        // back from it.
        const unsigned long bitmap = sex->text().toULong();
        const std::uint8_t value = bitmap == maleBitmap     ? GPerson::male
                                   : bitmap == femaleBitmap ? GPerson::female
                                                            : GPerson::sexUnknown;
        writes.push_back([value](GPerson& p, int) { p.setSex(value); });
    }
    date(birthDate, &GPerson::setBirthDate);
    entry(birthPlace, &GPerson::setBirthPlace);
    date(deathDate, &GPerson::setDeathDate);
    entry(deathPlace, &GPerson::setDeathPlace);
    entry(occupation, &GPerson::setOccupation);
    entry(address, &GPerson::setAddress);
    if (memo->document()->isModified()) {
        memo->document()->setModified(false);
        const std::string text = memo->toPlainText().toStdString();
        // The memo is cut to GMemoField::textLimit with utf8Prefix before it is stored.
        writes.push_back([value = std::string(utf8Prefix(text, GMemoField::textLimit))](GPerson& p, int) {
            p.setMemo(value);
        });
    }
    if (picture->takeModified())
        writes.push_back([value = picture->pictureName()](GPerson& p, int) { p.setPicture(value); });
    if (files->takeModified()) {
        std::vector<std::string> names;
        for (int k = 1; k <= files->fileCount(); ++k)
            names.push_back(files->fileName(k));
        // The person's whole file list is replaced by the list as shown, in its order.
        writes.push_back([names = std::move(names)](GPerson& p, int) {
            p.clearFiles();
            for (const std::string& file : names)
                p.addFile(file);
        });
    }
    if (selectedPartnership() > 0) {
        // The marriage date last: it may change the order of the partnerships.
        if (marriagePlace->isModified()) {
            marriagePlace->setModified(false);
            // The partnership index is not captured here; each write receives `partnership` as it
            // stands under the lock.
            writes.push_back([value = marriagePlace->text().toStdString()](GPerson& p, int i) {
                p.setMarriagePlace(i, value);
            });
        }
        if (divorceDate->takeModified())
            writes.push_back([value = divorceDate->date()](GPerson& p, int i) { p.setDivorceDate(i, value); });
        if (marriageDate->takeModified())
            writes.push_back([value = marriageDate->date()](GPerson& p, int i) { p.setMarriageDate(i, value); });
    }
    if (writes.empty())
        return;

    database.beginChange();
    {
        std::scoped_lock lock(database.lock(), viewLock);
        // If another person has been shown since the flags were read, the gathered edits are
        // dropped.
        if (shown == person)
            for (const Write& write : writes)
                write(*person, partnership);
    }
    database.endChange(this);            // our own personsChanged is ignored
}

bool GPersonEditor::autoCommit()
{
    // A false return means there is nothing left for a later tick to write.
    if (!attached || !isVisible())
        return false;                    // closing: the window wrote its edits as it closed
    if (locked)
        return true;                     // a job runs; a later tick writes
    // setPerson with the same person only commits, because its equality check stops before any
    // filling.
    setPerson(shownPerson());
    return false;
}

// ---- the busy state -----------------------------------------------------------------------------

void GPersonEditor::setPartnershipWritable(bool writable)
{
    if (writable) {
        partner->enable();
        marriageDate->setWritable();
        marriagePlace->setWritable();
        divorceDate->setWritable();
    } else {
        partner->disable();
        marriageDate->setReadOnly();
        marriagePlace->setReadOnly();
        divorceDate->setReadOnly();
    }
}

void GPersonEditor::setFieldsWritable(bool writable)
{
    for (GEditField* field : {name, firstName, birthPlace, deathPlace, occupation, address}) {
        if (writable)
            field->setWritable();
        else
            field->setReadOnly();
    }
    for (GDateField* field : {birthDate, deathDate}) {
        if (writable)
            field->setWritable();
        else
            field->setReadOnly();
    }
    memo->setReadOnly(!writable);
    if (writable) {
        picture->enable();
        sex->enable();
    } else {
        picture->disable();
        sex->disable();
    }
    // The partnership fields open only when a partnership is selected.
    setPartnershipWritable(writable && selectedPartnership() > 0);
}

void GPersonEditor::disable()
{
    // `locked` is raised first, so a showPartnership that runs from now on keeps the partnership
    // fields read-only.
    locked = true;
    setFieldsWritable(false);
    files->disable();
    events->disable();
    userGrid->disable();
    dismissRoleDialog();
}

void GPersonEditor::enable()
{
    setFieldsWritable(true);
    files->enable();
    events->enable();
    userGrid->enable();
    // `locked` is cleared last, after every page has been switched back to writable.
    locked = false;
}

// ---- commands -----------------------------------------------------------------------------------

bool GPersonEditor::command(const ICommandEvent& event)
{
    switch (event.commandId()) {
    case sexCommand:
        // The sex and partner buttons are handled even without a selected event; while locked they
        // are disabled, so they send nothing.
        cycleSex();
        return true;
    case partnerCommand:
        nextPartnership();
        return true;
    default:
        break;
    }
    GPerson* const person = shownPerson();
    GEvent* const selected = events->selectedEvent();
    // The event commands need an unlocked editor, a person on view and a selected event; otherwise
    // the command goes on unhandled.
    if (locked || !person || !selected)
        return false;
    switch (event.commandId()) {
    case makeEventCurrentCommand:
        database.setCurrentEvent(selected);
        break;
    case editRoleCommand: {
        std::string role;
        // The dialog runs its own event loop, in which the event may change: it gets a copy.
        if (!askRole(*person, std::string(selected->roleOf(person)), role) || !stillTakesPart(person, selected))
            break;                   // cancelled, or the person or the event is gone by now
        database.beginChange();
        {
            std::scoped_lock lock(database.lock());
            selected->setRoleOf(person, role);
        }
        database.endChange(this);
        // The editor ignores its own batch, so the event list is refreshed here.
        events->showPerson(person);
        break;
    }
    case leaveEventCommand:
        database.beginChange();
        {
            std::scoped_lock lock(database.lock());
            selected->removeParticipant(person);
        }
        database.endChange(this);
        events->showPerson(person);
        break;
    default:
        break;
    }
    return false;                        // acted on, and passed on
}

void GPersonEditor::cycleSex()
{
    // Goes male, female, unknown and back to male; any bitmap other than those two counts as
    // unknown.
    switch (sex->text().toULong()) {
    case maleBitmap:
        sex->setBitmap(femaleBitmap);
        break;
    case femaleBitmap:
        sex->setBitmap(unknownSexBitmap);
        break;
    default:
        sex->setBitmap(maleBitmap);
        break;
    }
}

void GPersonEditor::nextPartnership()
{
    GPerson* const person = shownPerson();
    if (!person)
        return;
    const int count = person->partnershipCount();
    const int current = selectedPartnership();
    // Wraps from the last partnership back to the first: with count 3 and current 3, next is 1.
    // With count 1, next equals current and nothing happens.
    const int next = current + 1 > count ? 1 : current + 1;
    if (count == 0 || next == current)
        return;
    // Commit may write a marriage date, which can reorder the partnerships, so the person is
    // checked again and the index is capped at the count as it now stands.
    commit();
    {
        std::scoped_lock lock(viewLock);
        if (shown != person)
            return;
        partnership = std::min(next, person->partnershipCount());
    }
    showPerson();
}

// ---- events -------------------------------------------------------------------------------------

bool GPersonEditor::askRole(const GPerson& person, const std::string& role, std::string& answer)
{
    // The dialog opened is kept in lastRoleDialog, so dismissRoleDialog can cancel it when the
    // person changes or a job starts.
    return GRoleDialog::ask(roleDialogId, dialogOwner, person, role, answer, lastRoleDialog);
}

void GPersonEditor::dismissRoleDialog()
{
    if (lastRoleDialog)
        lastRoleDialog->dismiss(GRoleDialog::cancelResult);
}

bool GPersonEditor::stillTakesPart(const GPerson* person, const GEvent* event) const
{
    std::scoped_lock lock(database.lock(), viewLock);
    if (shown != person)
        return false;
    // Participation is judged from the person's own event list, which counts from 1.
    for (int k = 1; k <= person->eventCount(); ++k)
        if (person->getEvent(k) == event)
            return true;
    return false;
}

void GPersonEditor::eventDropped(GEvent* event)
{
    GPerson* const person = shownPerson();
    if (!person || !event || locked)
        return;
    // Dropping an event the person already takes part in does nothing.
    for (int k = 1; k <= person->eventCount(); ++k)
        if (person->getEvent(k) == event)
            return;                      // takes part already
    std::string role;
    if (!askRole(*person, std::string(), role))
        return;
    const GEventSequence& all = database.getEvents();
    // The role dialog runs its own event loop, so the person on view and the event's presence in
    // the database are checked again after it closes.
    if (shownPerson() != person || std::find(all.begin(), all.end(), event) == all.end())
        return;                          // another person is shown, or the event is gone, by now
    database.beginChange();
    {
        std::scoped_lock lock(database.lock());
        event->addParticipant(person, role);
    }
    database.endChange(this);
    // The editor ignores its own batch, so the event list is refreshed here to show the new event.
    events->showPerson(person);
}
