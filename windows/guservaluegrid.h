#pragma once

#include "controls/glistcontrol.h"
#include "database/gmankindobserver.h"
#include "database/guservalue.h"
#include "platform/gui/icommandhandler.h"
#include "windows/listpaintlocks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class GMankind;
class GPerson;

// Page 2 of the person editor: one row per user-defined person field, its name on the left and the
// shown person's value on the right. A click (or a right click) on a row opens an editor of the
// field's type over the value cell: a tri-state box, an entry field, a number field or a date field.
// The value typed there is written back, in a change batch of the grid's own, when another row is
// clicked, when another person is shown, when the database asks for pending edits and when the grid
// is locked. An emptied value (an empty text or number, an unset date, a yes/no box left open) is
// removed from the person; its place stays.
//
// Threads: the user's work and commits run on the GUI thread. personsCleared and userFieldsChanged
// may come from a load or an import: they drop the person (and the open edit) under the view lock
// at once and queue the removal of the cell editor; painting takes the database lock, then the
// view lock.
class GUserValueGrid : public GListControl, public ICommandHandler, public GMankindObserver {
    Q_OBJECT
public:
    static constexpr unsigned long cellWindowId = 1;

    // Column widths packed as the ULISTMETRIC setting keeps them. `viewLock` is the lock of the
    // view the grid belongs to (the person editor), so that the person the editor hands over and the
    // one the grid forgets change under one lock; null gives the grid a lock of its own.
    GUserValueGrid(unsigned long windowId, QWidget* parent, GMankind& database, int packedWidths,
                   std::recursive_mutex* viewLock = nullptr);
    ~GUserValueGrid() override;

    // Commits the open cell, then shows the values of a person, the cell editor staying on its row
    // with the new person's value. GUI thread.
    void showPerson(GPerson* person);
    GPerson* shownPerson() const;
    // Commits the open cell and opens an editor on a row (a field number). GUI thread.
    void startEdit(int row);
    // Writes the open cell's value to the person when the user changed it. GUI thread.
    void commitEdit();
    // Locks the grid: commits and closes the open cell (GListControl::enable unlocks it).
    void disable();
    int packedColumnWidths() const;
    // Leaves the database now (the window closed); the grid then touches it no more.
    void detachFromDatabase();

    // Runs before a commit that writes a value, with the person it goes to: the person editor
    // writes its own pending edits of that person first, so that the grid's batch, which makes the
    // editor show the person anew, drops none of them.
    void setBeforeCommit(std::function<void(GPerson*)> hook) { beforeCommit = std::move(hook); }

    // The field being edited (0: none), the open cell editor and the canvas that holds it.
    int editRow() const;
    QWidget* cellEditor() const { return cell; }
    QWidget* editorCanvas() const { return canvas; }

    // The value column's text for a value of a field type; empty for dates (they are drawn), for no
    // value of a text or number field, and for a value of another kind than the field's.
    static std::string valueText(int fieldType, const std::optional<GUserValue>& value);
    // The number in a number field's text: its leading digits, kept within 32 bits.
    static std::int32_t numberFromText(const std::string& digits);

    bool command(const ICommandEvent&) override { return false; }

    void commitEdits() override;
    void personsCleared() override;
    void userFieldsChanged() override;

protected:
    int rowCount() const override;
    int rowHeight() const override;
    bool beginRows(int topRow) override;
    void drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font) override;
    void endRows() override;
    void viewChanged() override;
    void rowClicked(int row) override;
    QMenu* rowMenu(int row) override;

private:
    std::recursive_mutex& viewLock() const { return sharedLock ? *sharedLock : ownLock; }

    // Creates the editor of a field type in the canvas; none for an unknown type.
    void createCellEditor(int fieldType);
    // Loads the editor from the shown person's value of the edit row; no change is reported after.
    void loadCellEditor();
    void placeCellEditor();
    void removeCellEditor();
    // The edited value: none without a change, else the new value or none to remove it; a text
    // value views `text`.
    std::optional<std::optional<GUserValue>> takeEditedValue(std::string& text);
    // Forgets the open edit (and the person, when asked) without a commit; any thread.
    void dropEdit(bool dropPerson);

    GMankind& database;
    mutable std::recursive_mutex ownLock;
    std::recursive_mutex* sharedLock;
    GPerson* person = nullptr;
    int editing = 0;
    int cellType = 0;
    QWidget* canvas;
    QWidget* cell = nullptr;
    std::function<void(GPerson*)> beforeCommit;
    bool attached = true;
    ListPaintLocks paintLocks;
};
