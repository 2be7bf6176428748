#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QMimeData;

// What a person or event drag carries: not the record itself but where it lived and who made the
// drag. A drag names this process and a number chosen at random when the program started, so that a
// drag from another process or another run is told apart; the record's address is only a key to look
// up again in the database when the drag is dropped, never followed before it is found there.
struct GDragRecord {
    std::uintptr_t address = 0;
    std::uint64_t identifier = 0;   // checked with the address: a person's PID, an event's serial

    // Stores the record under a MIME type, stamped with this process.
    void storeIn(QMimeData& data, const QString& mimeType) const;
    // The record of a drag of this type made by this process; none for a drag of another type, of
    // another process or run, or with a damaged payload.
    static std::optional<GDragRecord> takenFrom(const QMimeData& data, const QString& mimeType);
    // True when the drag carries the type at all, from whatever process.
    static bool carries(const QMimeData& data, const QString& mimeType);
};
