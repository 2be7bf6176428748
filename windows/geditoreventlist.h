#pragma once

#include "controls/glistcontrol.h"
#include "platform/gui/icommandhandler.h"
#include "windows/listpaintlocks.h"
#include "platform/gui/igbitmap.h"

#include <mutex>

class GEvent;
class GMankind;
class GPerson;

// Page 4 of the person editor: the events the shown person takes part in, each with the person's
// role, one row selected (framed in pale grey). Its pop-up menu's commands (make the event current,
// edit the role, leave the event) go on to the list's command owner, the person editor, which also
// handles events dropped on the row area. The rows are read from the person at paint time.
//
// Threads: the editor may hand it another person (or none) on whichever thread notified the editor.
// The person is kept under the view lock (the editor's, when it shares one), which painting takes
// after the database lock, so that a person is never painted after a load or an import dropped it.
class GEditorEventList : public GListControl, public ICommandHandler {
    Q_OBJECT
public:
    static constexpr unsigned long eventMenu = 1411;

    // Column widths packed as the ELISTMETRIC setting keeps them. `viewLock` is the lock of the view
    // the list belongs to; null gives the list a lock of its own.
    GEditorEventList(unsigned long windowId, QWidget* parent, GMankind& database, int packedWidths,
                     std::recursive_mutex* viewLock = nullptr);

    // Shows the events of a person (or none) with row 1 selected; any thread.
    void showPerson(GPerson* person);
    GPerson* shownPerson() const;
    // Row n shows event n of the person; 0 while nothing is selected.
    int selectedRow() const;
    // The event of the selected row, or null.
    GEvent* selectedEvent() const;
    int packedColumnWidths() const;

    // Handles nothing: the menu's commands go on to the editor.
    bool command(const ICommandEvent&) override { return false; }

protected:
    int rowCount() const override;
    int rowHeight() const override;
    int minimumColumnWidth(int column) const override;
    bool beginRows(int topRow) override;
    void drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before) override;
    void drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font) override;
    void endRows() override;
    void rowClicked(int row) override;
    QMenu* rowMenu(int row) override;

private:
    std::recursive_mutex& viewLock() const { return sharedLock ? *sharedLock : ownLock; }

    GMankind& database;
    mutable std::recursive_mutex ownLock;
    std::recursive_mutex* sharedLock;
    GPerson* person = nullptr;
    int selected = 0;
    IGBitmap eventBitmap;
    ListPaintLocks paintLocks;
};
