#pragma once

#include <QString>

#include <memory>

class GEvent;
class GMankind;
class QMimeData;

// An event on its way from the event list to the person editor.
struct GEventDragItem {
    static inline const QString mimeType = QStringLiteral("application/x-ORVAN_GEvent");

    static std::unique_ptr<QMimeData> create(const GEvent& event);
    // The dragged event, looked up in the database now: null when the drag is not an event drag of
    // this process or the event is no longer there (another event made at its address since is not
    // it). Takes the database lock for the look-up only.
    static GEvent* resolve(const QMimeData& data, GMankind& database);
};
