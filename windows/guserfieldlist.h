#pragma once

#include "controls/glistcontrol.h"
#include "database/gmankindobserver.h"

#include <atomic>
#include <mutex>
#include <string>

class GMankind;

// The user-field definitions of the database as two columns, name and type, one of them selected
// (framed in pale grey). It follows the definitions as a database observer; the database owns them.
//
// Threads: a load changes the definitions on the worker thread; the list then clamps its selection
// there and repaints on the GUI thread, and painting holds the database lock.
class GUserFieldList : public GListControl, public GMankindObserver {
    Q_OBJECT
public:
    // The last definition starts selected.
    GUserFieldList(unsigned long windowId, QWidget* parent, GMankind& database);
    ~GUserFieldList() override;

    // 1..count, or 0 when there are no definitions.
    int selectedRow() const { return selected; }

    // A selection of 0 becomes 1, then one past the count becomes the count (0 with none).
    void userFieldsChanged() override;

    // The type column's text: texts 2824 to 2827 for types 1 to 4, "?" for any other value.
    static std::string typeText(int type);

protected:
    int rowCount() const override;
    bool beginRows(int topRow) override;
    void drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before) override;
    void drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font) override;
    void endRows() override;
    void rowClicked(int row) override;

private:
    GMankind& database;
    std::atomic<int> selected;
    std::unique_lock<std::recursive_mutex> paintLock;   // the database's, from beginRows to endRows
};
