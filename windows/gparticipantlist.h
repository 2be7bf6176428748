#pragma once

#include "controls/glistcontrol.h"
#include "platform/gui/icommandhandler.h"
#include "platform/gui/igbitmap.h"
#include "windows/listpaintlocks.h"

#include <mutex>

class GEvent;
class GMankind;
class GMankindObserver;

// Page 2 of the event editor: the participants of one event, each with its role, one of them
// selected (framed in pale grey). Its pop-up menu moves the selected participant up or down, which
// the list does itself; removing it, editing its role and making its person current go on to the
// list's command owner, the event editor.
//
// Threads: the editor may hand it another event (or none) on whichever thread notified the editor;
// the event is kept under the list's lock, which painting holds after the database lock.
class GParticipantList : public GListControl, public ICommandHandler {
public:
    static constexpr unsigned long participantMenu = 1405;
    static constexpr unsigned long moveUpCommand = 1408;
    static constexpr unsigned long moveDownCommand = 1409;

    // Moves are change batches of the database with `changeSource` (the editor) as their source.
    GParticipantList(unsigned long windowId, QWidget* parent, GMankind& database, GMankindObserver* changeSource);

    // Shows the participants of an event (or none) with the first row selected; any thread.
    void showEvent(GEvent* event);
    GEvent* shownEvent() const;
    int selectedRow() const;

    bool command(const ICommandEvent& event) override;

protected:
    using GListControl::showEvent;      // the widget's own, which showEvent(GEvent*) would hide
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
    // Exchanges the selected participant with the one `step` rows away, in a change batch.
    void moveSelected(int step);

    GMankind& database;
    GMankindObserver* changeSource;
    mutable std::recursive_mutex eventLock;
    GEvent* event = nullptr;
    int selected = 0;
    IGBitmap person;
    ListPaintLocks paintLocks;
};
