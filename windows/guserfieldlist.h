#pragma once

#include "controls/glistcontrol.h"
#include "database/gmankindobserver.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class GMankind;

// The user-field definitions of the database as two columns, name and type, one of them selected
// (framed in pale grey). It follows the definitions as a database observer; the database owns them.
//
// Threads: a load clears and adds the definitions on the worker thread without the database lock,
// so the list paints from a copy of its own, brought up to date on the changing thread with each
// notification of a change, kept under the list's lock, and repaints on the GUI thread, once for
// all the notifications that came while a repaint was waiting.
class GUserFieldList : public GListControl, public GMankindObserver {
    Q_OBJECT
public:
    // The last definition starts selected.
    GUserFieldList(unsigned long windowId, QWidget* parent, GMankind& database);
    ~GUserFieldList() override;

    // 1..count, or 0 when there are no definitions.
    int selectedRow() const { return selected; }
    // The definitions as the last notification left them; any thread.
    int definitionCount() const;

    // The copy is taken anew; a selection of 0 becomes 1, then one past the count becomes the count
    // (0 with none).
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
    struct Definition {
        std::string name;
        int type = 0;
    };

    // On the thread that changed the definitions, or any thread while none changes them.
    void copyDefinitions();

    GMankind& database;
    std::atomic<int> selected;
    std::atomic<bool> refreshWaiting = false;   // a refresh is queued to the GUI thread
    mutable std::mutex copyLock;
    std::vector<Definition> definitions;   // under copyLock
    std::vector<Definition> painted;       // the GUI thread's, from beginRows to endRows
};
