/*
 * Puts an event's address and serial into a drag. On a drop it finds the event in the database
 * again by that address.
 */
#include "controls/geventdragitem.h"

#include "controls/gdragrecord.h"
#include "database/gevent.h"
#include "database/gmankind.h"

#include <QMimeData>

#include <mutex>

std::unique_ptr<QMimeData> GEventDragItem::create(const GEvent& event)
{
    auto data = std::make_unique<QMimeData>();
    GDragRecord{std::uintptr_t(&event), event.getSerial()}.storeIn(*data, mimeType);
    return data;
}

GEvent* GEventDragItem::resolve(const QMimeData& data, GMankind& database)
{
    const auto record = GDragRecord::takenFrom(data, mimeType);
    if (!record)
        return nullptr;
    std::scoped_lock guard(database.lock());
    for (GEvent* event : database.getEvents())
        if (std::uintptr_t(event) == record->address)
            return event->getSerial() == record->identifier ? event : nullptr;
    return nullptr;
}
