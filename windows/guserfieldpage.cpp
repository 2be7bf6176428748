/*
 * Builds the settings page: a GUserFieldList beside Add, Edit and Delete buttons on a cell canvas,
 * each click routed to handleCommand by the button's window id. handleCommand reads the list's
 * selected row, asks the user through two replaceable callbacks (the field dialog and the delete
 * question), then adds, renames or deletes the field in the database. The busy flag is tested
 * before asking and again after the answer, so nothing changes if the program became busy while
 * the user was being asked. Button states follow the list's own copy of the definitions.
 */
#include "windows/guserfieldpage.h"

#include "database/gmankind.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/resourcetext.h"
#include "platform/iresourcelibrary.h"
#include "windows/guserfielddialog.h"
#include "windows/guserfieldlist.h"
#include "windows/widgetwork.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr unsigned long addText = 2852;
constexpr unsigned long editText = 2853;
constexpr unsigned long deleteText = 2854;
constexpr unsigned long deleteQuestionText = 2830;
// The window id given to every field dialog the page opens.
constexpr unsigned long dialogId = 1;

// The default button is No, so pressing Enter alone never confirms a delete.
bool askWithMessageBox(QWidget* owner, const std::string& question)
{
    QMessageBox box(QMessageBox::Warning, text(programTitleText), QString::fromStdString(question),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

GUserFieldPage::GUserFieldPage(unsigned long windowId, QWidget* parent, QWidget* owner, GMankind& database)
    : IMultiCellCanvas(parent), database(database), owner(owner),
      runDialog([](GUserFieldDialog& dialog) { return dialog.showModally(); }), confirmDelete(askWithMessageBox)
{
    setWindowId(this, windowId);
    add = new QPushButton(text(addText), this);
    setWindowId(add, addCommand);
    edit = new QPushButton(text(editText), this);
    setWindowId(edit, editCommand);
    remove = new QPushButton(text(deleteText), this);
    setWindowId(remove, deleteCommand);
    fields = new GUserFieldList(1, this, database);

    IMultiCellCanvas::setDefaultCell({4, 4});
    addToCell(fields, 2, 2, 1, 7);
    addToCell(add, 4, 3);
    addToCell(edit, 4, 5);
    addToCell(remove, 4, 7);
    setColumnWidth(2, 16, true);
    setRowHeight(2, 16, true);
    setColumnWidth(5, 4);
    setRowHeight(9, 4);

    for (QPushButton* button : {add, edit, remove})
        connect(button, &QPushButton::clicked, this, [this, button] { handleCommand(::windowId(button)); });
    database.addObserver(this);
    enableButtons();
}

GUserFieldPage::~GUserFieldPage()
{
    database.removeObserver(this);
}

std::string GUserFieldPage::deleteQuestion(const std::string& fieldName)
{
    std::string question = loadText(deleteQuestionText);
    // The search resumes after the inserted name, so a "$" inside the name is not replaced again:
    // "Delete $?" with the name "a$b" becomes "Delete a$b?".
    for (std::size_t at = question.find('$'); at != std::string::npos; at = question.find('$', at + fieldName.size()))
        question.replace(at, 1, fieldName);
    return question;
}

void GUserFieldPage::setDialogRunner(std::function<int(GUserFieldDialog&)> runner)
{
    runDialog = std::move(runner);
}

void GUserFieldPage::setDeleteConfirmer(std::function<bool(QWidget*, const std::string&)> confirmer)
{
    confirmDelete = std::move(confirmer);
}

void GUserFieldPage::userFieldsChanged()
{
    // The notification may come from the thread that changed the definitions, so the button update
    // is handed to doWidgetWork instead of touching the widgets here.
    doWidgetWork(this, [this] { enableButtons(); });
}

void GUserFieldPage::setBusy()
{
    busy = true;
    enableButtons();
}

void GUserFieldPage::clearBusy()
{
    busy = false;
    enableButtons();
}

void GUserFieldPage::enableButtons()
{
    const bool any = fields->definitionCount() > 0;   // not the database: a load may be adding to it
    add->setEnabled(!busy);
    edit->setEnabled(!busy && any);
    remove->setEnabled(!busy && any);
}

bool GUserFieldPage::handleCommand(unsigned long id)
{
    // Read once before the switch; Add does not use it.
    const int row = fields->selectedRow();
    switch (id) {
    case addCommand: {
        if (busy)
            return true;
        // An empty name and type 0 open the dialog with OK disabled and the text type checked.
        GUserFieldDialog dialog(dialogId, owner, loadText(addText), "", 0, GUserFieldDialog::TypeChoice::offered);
        // The program may have become busy while the dialog was open: then nothing is changed.
        if (runDialog(dialog) == GUserFieldDialog::okResult && !busy)
            database.addUserField(dialog.fieldName(), dialog.fieldType());
        return true;
    }
    case editCommand: {
        // Tested against the database's own count, so a selection beyond the current definitions
        // opens nothing.
        if (busy || row < 1 || row > database.userFieldCount())
            return true;
        GUserFieldDialog dialog(dialogId, owner, loadText(editText), database.userFieldName(row),
                                database.userFieldType(row), GUserFieldDialog::TypeChoice::fixed);
        // Only the name is taken over: the type buttons were fixed, and fieldType is not read.
        if (runDialog(dialog) == GUserFieldDialog::okResult && !busy)
            database.renameUserField(row, dialog.fieldName());
        return true;
    }
    case deleteCommand:
        if (busy || row < 1 || row > database.userFieldCount())
            return true;
        if (confirmDelete(owner, deleteQuestion(database.userFieldName(row))) && !busy)
            database.deleteUserField(row);
        return true;
    default:
        // false lets the caller pass on a command that is not one of the page's three.
        return false;
    }
}
