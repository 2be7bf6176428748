#pragma once

#include "controls/gdragdropprovider.h"
#include "database/gmankindobserver.h"
#include "platform/gui/icommandhandler.h"
#include "windows/gsortedrecordlist.h"

#include <array>

class GEvent;

// The left half of the event window: every event of the database in five columns (title, the two
// dates, the two texts), sorted by the column whose title was clicked last. The current event's row
// is framed in dark green; a click makes the row's event current, and rows are a drag source of
// events. Its pop-up menu creates and deletes events. Its sorted copy follows the database (see
// GSortedRecordList for the threads).
class GEventList : public GSortedRecordList<GEvent>, public GMankindObserver, public ICommandHandler,
                   public GDragDropProvider {
public:
    static constexpr int columns = 5;
    using ColumnWidths = std::array<int, columns>;
    static constexpr unsigned long newEventCommand = 1403;
    static constexpr unsigned long deleteEventCommand = 1404;

    // Widths of 0 or less let the list choose.
    GEventList(unsigned long windowId, QWidget* parent, GMankind& database, const ColumnWidths& widths);
    ~GEventList() override;

    int sortColumn() const;
    // Sorts by a column (1 for 0 or less) and shows the list anew.
    void resort(int column);
    // Less than 0, 0 or greater than 0 by the sort column. Equal dates compare equal, so that the
    // order is a strict weak ordering and events alike keep their order.
    int compareEvents(const GEvent& first, const GEvent& second) const;

    // 1403 a new event, 1404 deleting the current one; every command ends here.
    bool command(const ICommandEvent& event) override;

    // Observer.
    void eventsChanged(GMankindObserver* source) override;
    void currentEventChanged(GEvent* oldEvent, GEvent* newEvent) override;
    void eventsCleared() override;
    void eventAdded(GEvent* event, bool more) override;
    void eventsReloaded(const GEventSequence& events) override;

protected:
    int compareRecords(const GEvent& first, const GEvent& second) const override
    {
        return compareEvents(first, second);
    }
    void appendSortKey(std::string& key, const GEvent& event) const override;
    bool orderComparesTexts() const override;

    void drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before) override;
    void drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font) override;
    void headerClicked(int column) override;
    void rowClicked(int row) override;
    QMenu* rowMenu(int row) override;
    QMenu* emptyAreaMenu() override;

    GEvent* eventAt(QPoint point) override;

private:
    int column = 1;
};
