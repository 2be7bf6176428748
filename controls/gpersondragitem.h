#pragma once

#include <QString>

#include <memory>

class GMankind;
class GPerson;
class QMimeData;

// A person on its way from one window of the program to another.
struct GPersonDragItem {
    static inline const QString mimeType = QStringLiteral("application/x-ORVAN_GPerson");

    // The drag data for a person of the database.
    static std::unique_ptr<QMimeData> create(const GPerson& person);
    // The dragged person, looked up in the database now: null when the drag is not a person drag of
    // this process, or the person is no longer there (the database was replaced or the person
    // deleted while the drag was under way). Takes the database lock for the look-up only.
    static GPerson* resolve(const QMimeData& data, GMankind& database);
};
