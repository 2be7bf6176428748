/*
 * Turns a dragged record into text and back. storeIn writes this run's stamp, then the address in
 * hex and the identifier in decimal, all separated by spaces. takenFrom keeps a payload only when
 * its first two parts match the stamp. carries checks just the type, so a foreign drag of the
 * right kind can be told apart.
 */
#include "controls/gdragrecord.h"

#include <QMimeData>
#include <QStringList>

#include <random>
#include <unistd.h>

namespace {

// "<process id> <random number>", made once per run.
const QString& processStamp()
{
    // Built on first use and kept for the run. The random part joins two draws into 64 bits, so a
    // reused process id in a later run still gives another stamp.
    static const QString stamp = [] {
        std::random_device source;
        const std::uint64_t number = (std::uint64_t(source()) << 32) | source();
        return QString::number(::getpid()) + ' ' + QString::number(number, 16);
    }();
    return stamp;
}

} // namespace

void GDragRecord::storeIn(QMimeData& data, const QString& mimeType) const
{
    const QString payload = processStamp() + ' ' + QString::number(quint64(address), 16) + ' '
                            + QString::number(identifier);
    data.setData(mimeType, payload.toUtf8());
}

std::optional<GDragRecord> GDragRecord::takenFrom(const QMimeData& data, const QString& mimeType)
{
    if (!data.hasFormat(mimeType))
        return std::nullopt;
    const QStringList parts = QString::fromUtf8(data.data(mimeType)).split(' ');
    // Four parts are expected: id, random number, address, identifier. A payload without exactly
    // four spaces-separated parts is refused before any number is read.
    if (parts.size() != 4 || parts[0] + ' ' + parts[1] != processStamp())
        return std::nullopt;
    bool addressRead = false;
    bool identifierRead = false;
    GDragRecord record;
    record.address = std::uintptr_t(parts[2].toULongLong(&addressRead, 16));
    record.identifier = parts[3].toULongLong(&identifierRead);
    if (!addressRead || !identifierRead || record.address == 0)
        return std::nullopt;
    return record;
}

bool GDragRecord::carries(const QMimeData& data, const QString& mimeType)
{
    return data.hasFormat(mimeType);
}
