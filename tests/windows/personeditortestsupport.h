#pragma once

#include "controls/glistcontrol.h"
#include "database/gmankindobserver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <vector>

// A point in the middle of the p-th shown row of a list (row area coordinates, Qt's y-down).
inline QPoint rowPoint(const GListControl& list, int position, int x = 40)
{
    const IRectangle row = list.rowRectangle(position);
    return {x, list.rowArea()->height() - 1 - (row.minY + row.maxY) / 2};
}

inline void clickRow(GListControl& list, int position, int x = 40)
{
    QTest::mouseClick(list.rowArea(), Qt::LeftButton, Qt::NoModifier, rowPoint(list, position, x));
}

// A right click on a row: the list's pop-up menu request. Answers whether a menu opened (and
// closes it).
inline bool rightClickRow(GListControl& list, int position)
{
    const QPoint at = rowPoint(list, position);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, list.rowArea()->mapToGlobal(at));
    QApplication::sendEvent(list.rowArea(), &request);
    QWidget* popup = QApplication::activePopupWidget();
    if (popup)
        popup->close();
    return popup != nullptr;
}

// Writes down the sources of the person batches that changed something.
struct PersonBatchRecorder : GMankindObserver {
    void personsChanged(GMankindObserver* source) override { sources.push_back(source); }
    std::vector<GMankindObserver*> sources;
};
