#pragma once

#include "controls/glistcontrol.h"
#include "database/gmankind.h"
#include "windows/listpaintlocks.h"
#include "windows/widgetwork.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The common ground of the person list and the event list: a list control over a sorted copy of
// the database's persons or events. The copy holds pointers (not owned) and row n shows its n-th
// record; the subclass decides the order (compareRecords) and draws the cells.
//
// Threads: database notifications, which change the copy, arrive on whichever thread changed the
// database. The copy is guarded by the list's own re-entrant lock; whatever reads record text (the
// order, painting) first takes the database lock and then the list's, the order every view keeps,
// so that a script writing a record never races a paint. Widget work after a change runs on the
// GUI thread (doWidgetWork). Clicks and drags read the copy under the list's lock on the GUI thread;
// the busy state keeps the user away while another thread changes the database.
template <class Record>
class GSortedRecordList : public GListControl {
public:
    GSortedRecordList(QWidget* parent, GMankind& database) : GListControl(parent, Grid::on), mankind(database) {}

    GMankind& database() const { return mankind; }

    int recordCount() const
    {
        std::scoped_lock lock(listLock);
        return int(records.size());
    }
    // The record on a row (from 1), or null.
    Record* recordAt(int row) const
    {
        std::scoped_lock lock(listLock);
        return row >= 1 && row <= int(records.size()) ? records[std::size_t(row - 1)] : nullptr;
    }
    // The record on a row as the list last showed it, or null: what a click on that row means. A
    // batch that re-sorts the copy between a paint and a click (a timer writing an editor's fields
    // as the user clicks) must not hand the click the record that has just moved onto the row.
    Record* shownRecordAt(int row) const
    {
        std::scoped_lock lock(listLock);
        const std::vector<Record*>& shown = orderBeforeSettling ? *orderBeforeSettling : records;
        return row >= 1 && row <= int(shown.size()) ? shown[std::size_t(row - 1)] : nullptr;
    }
    // The row of a record, found by identity, or 0.
    int rowOf(const Record* record) const
    {
        std::scoped_lock lock(listLock);
        const auto found = std::find(records.begin(), records.end(), record);
        return found == records.end() ? 0 : int(found - records.begin()) + 1;
    }

    // Rows to scroll so that `row` is shown: negative up (it becomes the top row), positive down (it
    // becomes the last row shown), 0 when it is shown already.
    static int rowsToBringIntoView(int row, int topRow, int visibleRows)
    {
        if (row < topRow)
            return row - topRow;
        if (visibleRows > 0 && row >= topRow + visibleRows)
            return row - (topRow + visibleRows - 1);
        return 0;
    }

protected:
    // The order of the list: less than 0 when `first` comes before `second`, 0 when they are alike.
    // It must be a strict weak ordering; it is called with both locks held.
    virtual int compareRecords(const Record& first, const Record& second) const = 0;
    // The same order as bytes: keys compared with memcmp (a shorter key first) must order the
    // records exactly as compareRecords does. A sort builds each record's key once, so that no text
    // is folded again in every one of its n log n comparisons. Called with both locks held.
    virtual void appendSortKey(std::string& key, const Record& record) const = 0;
    // Whether the order compares texts. An order of numbers alone (identifiers, dates) sorts faster
    // by comparing the records directly than by building keys first.
    virtual bool orderComparesTexts() const { return true; }

    int rowCount() const override { return recordCount(); }

    // The lock of the copy, for state that the order reads (a sort key).
    std::recursive_mutex& copyLock() const { return listLock; }

    // Painting holds the database lock and the list's from here to endRows, so that neither the
    // copy nor the texts of its records change underneath.
    bool beginRows(int) override
    {
        return paintLocks.hold(mankind.lock(), listLock, [this] {
            orderBeforeSettling.reset();   // what is painted now is what the user sees
            return !records.empty();
        });
    }
    void endRows() override { paintLocks.release(); }
    // The record of a row while painting (between beginRows and endRows), or null.
    Record* paintedRecord(int row) const
    {
        return row >= 1 && row <= int(records.size()) ? records[std::size_t(row - 1)] : nullptr;
    }

    // ---- changes of the copy; any thread ----------------------------------------------------------

    void clearRecords()
    {
        {
            std::scoped_lock lock(listLock);
            records.clear();
            orderBeforeSettling.reset();
        }
        doWidgetWork(this, [this] { refresh(); });
    }

    // Before the first record that sorts after it, so after all that compare equal.
    void insertRecord(Record* record, bool layOut)
    {
        {
            std::scoped_lock lock(mankind.lock(), listLock);
            const auto place = std::upper_bound(records.begin(), records.end(), record,
                                                [this](const Record* a, const Record* b) { return compareRecords(*a, *b) < 0; });
            records.insert(place, record);
            orderBeforeSettling.reset();
        }
        if (layOut)
            doWidgetWork(this, [this] { refresh(); });
    }

    // Takes every record of the database's sequence, in its order; sortRecords follows.
    void takeRecords(const std::vector<Record*>& sequence)
    {
        std::scoped_lock lock(listLock);
        records.assign(sequence.begin(), sequence.end());
        orderBeforeSettling.reset();
    }

    // Sorts the whole copy (records that compare equal keep their order) and lays the list out.
    // `change` runs first under the same locks (a new sort key or column).
    void sortRecords(const std::function<void()>& change = {})
    {
        {
            std::scoped_lock lock(mankind.lock(), listLock);
            orderBeforeSettling.reset();
            if (change)
                change();
            if (records.empty())
                return;         // nothing to show anew
            if (orderComparesTexts())
                sortByKeys();
            else
                std::stable_sort(records.begin(), records.end(),
                                 [this](const Record* a, const Record* b) { return compareRecords(*a, *b) < 0; });
        }
        doWidgetWork(this, [this] { refresh(); });
    }

    // After a change batch: one insertion pass, in which each record moves towards the front while it
    // sorts before the one in front of it (records that compare equal keep their order). When anything
    // moved the whole list is laid out anew; otherwise only the rows of records that the batch
    // changed are repainted.
    void settleChangedRecords()
    {
        bool moved = false;
        std::vector<int> changedRows;
        {
            std::scoped_lock lock(mankind.lock(), listLock);
            for (std::size_t i = 1; i < records.size(); ++i)
                for (std::size_t j = i; j > 0 && compareRecords(*records[j], *records[j - 1]) < 0; --j) {
                    if (!orderBeforeSettling)
                        orderBeforeSettling = records;   // still on the screen until the next paint
                    std::swap(records[j], records[j - 1]);
                    moved = true;
                }
            if (!moved)
                for (std::size_t i = 0; i < records.size(); ++i)
                    if (records[i]->isChangedInCurrentBatch())
                        changedRows.push_back(int(i) + 1);
        }
        if (moved) {
            doWidgetWork(this, [this] { refresh(); });
            return;
        }
        doWidgetWork(this, [this, rows = std::move(changedRows)] {
            if (isVisible())
                for (const int row : rows)
                    redrawRow(row);
        });
    }

    // Repaints the rows of two records (a current or root record that changed); with `scroll` the
    // list then scrolls so that `now` is shown. The records are only compared by identity, so queued
    // work stays safe when they are gone by the time it runs.
    void showRecordChange(const Record* old, const Record* now, bool scroll)
    {
        doWidgetWork(this, [this, old, now, scroll] {
            if (!isVisible())
                return;
            const int oldRow = old ? rowOf(old) : 0;
            const int newRow = now ? rowOf(now) : 0;
            if (oldRow != 0)
                redrawRow(oldRow);
            if (newRow != 0) {
                redrawRow(newRow);
                if (scroll)
                    scrollRows(rowsToBringIntoView(newRow, topRow(), visibleRowCount()));
            }
        });
    }

private:
    // Records with equal keys keep their order, as compareRecords's order would keep them: the
    // record's place before the sort decides last, so that an in-place sort needs no extra buffer.
    void sortByKeys()
    {
        std::string keys;
        keys.reserve(records.size() * 24);
        std::vector<std::uint32_t> ends;
        ends.reserve(records.size());
        for (const Record* record : records) {
            appendSortKey(keys, *record);
            ends.push_back(std::uint32_t(keys.size()));
        }
        // The first eight bytes of a key as one number decide most comparisons without memcmp.
        struct Entry {
            std::uint64_t prefix;
            std::uint32_t start;
            std::uint32_t end;
            std::uint32_t place;
        };
        std::vector<Entry> entries;
        entries.reserve(records.size());
        for (std::uint32_t k = 0, start = 0; k < records.size(); start = ends[k++]) {
            std::uint64_t prefix = 0;
            for (std::uint32_t i = start; i < start + 8; ++i)
                prefix = prefix << 8 | (i < ends[k] ? static_cast<unsigned char>(keys[i]) : 0u);
            entries.push_back({prefix, start, ends[k], k});
        }
        const std::string_view all(keys);
        std::sort(entries.begin(), entries.end(), [all](const Entry& a, const Entry& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            const int order = all.substr(a.start, a.end - a.start).compare(all.substr(b.start, b.end - b.start));
            return order != 0 ? order < 0 : a.place < b.place;
        });
        const std::vector<Record*> before(records);
        for (std::size_t k = 0; k < entries.size(); ++k)
            records[k] = before[entries[k].place];
    }

    GMankind& mankind;
    mutable std::recursive_mutex listLock;
    std::vector<Record*> records;
    // The order before batches moved records, until the list is painted anew; only a permutation
    // of `records`, and dropped whenever records come or go.
    std::optional<std::vector<Record*>> orderBeforeSettling;
    ListPaintLocks paintLocks;
};
