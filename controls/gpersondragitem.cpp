/*
 * Drag data for a person carries only its address and its identifier; resolve finds the person
 * again by scanning the database under its lock.
 */
#include "controls/gpersondragitem.h"

#include "controls/gdragrecord.h"
#include "database/gmankind.h"
#include "database/gperson.h"

#include <QMimeData>

#include <mutex>

std::unique_ptr<QMimeData> GPersonDragItem::create(const GPerson& person)
{
    auto data = std::make_unique<QMimeData>();
    GDragRecord{std::uintptr_t(&person), person.getPID()}.storeIn(*data, mimeType);
    return data;
}

GPerson* GPersonDragItem::resolve(const QMimeData& data, GMankind& database)
{
    const auto record = GDragRecord::takenFrom(data, mimeType);
    if (!record)
        return nullptr;
    std::scoped_lock guard(database.lock());
    for (GPerson* person : database.getPersons())
        if (std::uintptr_t(person) == record->address)
            return person->getPID() == record->identifier ? person : nullptr;
    return nullptr;
}
