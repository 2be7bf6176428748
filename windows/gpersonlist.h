#pragma once

#include "controls/gdragdropprovider.h"
#include "database/gmankindobserver.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/ifont.h"
#include "windows/gsortedrecordlist.h"

#include <array>
#include <functional>
#include <string>

class GPerson;
class QMenu;

// The person list window's client: every person of the database in eight columns (PID, sex,
// surname, first names, birth date and place, death date and place), sorted by a key of up to
// eight columns. The current person's row is framed in red and the root person's texts are red.
// A click makes the row's person current, a double click makes it the root; rows are a drag source
// of persons. Its sorted copy follows the database (see GSortedRecordList for the threads).
class GPersonList : public GSortedRecordList<GPerson>, public GMankindObserver, public GDragDropProvider {
public:
    static constexpr int columns = 8;
    using ColumnWidths = std::array<int, columns>;
    // Fills the person pop-up menu for the current person; the shell installs it. Chosen items post
    // their command to `commandTarget` (the list, which passes them to its window).
    using PersonMenuFiller = std::function<void(QMenu& menu, QObject* commandTarget)>;

    // The sort key: one byte per sort column, each a column number 1 to 8, most significant first;
    // other bytes are skipped when comparing. Widths of 0 or less let the list choose.
    GPersonList(unsigned long windowId, QWidget* parent, GMankind& database, const IFont& font,
                const ColumnWidths& widths, const std::string& sortKey);
    ~GPersonList() override;

    // Stores the key (an empty one becomes the single byte 1, PID), sorts and shows the list anew.
    void setSortKey(const std::string& key);
    std::string sortKey() const;
    // Less than 0, 0 or greater than 0 by the sort key.
    int comparePersons(const GPerson& first, const GPerson& second) const;

    const IFont& textFont() const { return listFont; }

    static void setPersonMenuFiller(PersonMenuFiller filler);
    // The width the PID column takes when none was saved: room for the largest identifier.
    static int defaultPidWidth(const IFont& font);

    // Observer.
    void personsChanged(GMankindObserver* source) override;
    void currentPersonChanged(GPerson* oldPerson, GPerson* newPerson) override;
    void rootPersonChanged(GPerson* oldRoot, GPerson* newRoot) override;
    void personsCleared() override;
    void personAdded(GPerson* person, bool more) override;
    void personsReloaded(const GPersonSequence& persons) override;

protected:
    int compareRecords(const GPerson& first, const GPerson& second) const override
    {
        return comparePersons(first, second);
    }
    void appendSortKey(std::string& bytes, const GPerson& person) const override;
    bool orderComparesTexts() const override;

    int rowHeight() const override;
    int minimumColumnWidth(int column) const override;
    void drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before) override;
    void drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font) override;
    void headerClicked(int column) override;
    void rowClicked(int row) override;
    void rowDoubleClicked(int row) override;
    QMenu* rowMenu(int row) override;
    QMenu* emptyAreaMenu() override;
    int currentRow() const override;

    GPerson* personAt(QPoint point) override;

private:
    std::string key;
    IFont listFont;
    IGBitmap male;
    IGBitmap female;
    IGBitmap sexNotSet;
};
