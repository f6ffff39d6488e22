/*
 * Converts between a set of 64-bit ids and their packed bytes, keeping no state between calls.
 */
#include "PackedIdList.h"

#include <QtEndian>

namespace client_server_protocol
{
FlatSet<qint64> packedIdsFromByteArray(const QByteArray& bytes)
{
    // Integer division leaves out a partial id: 20 bytes give a count of 2.
    const qsizetype count = bytes.size() / qsizetype(sizeof(qint64));
    QList<qint64> ids;
    ids.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        ids.append(qFromLittleEndian<qint64>(bytes.constData() + i * qsizetype(sizeof(qint64))));
    return FlatSet<qint64>(ids);
}

QByteArray packedIdsToByteArray(const FlatSet<qint64>& ids)
{
    // The loop must fill this whole uninitialized buffer: 3 ids take 24 bytes.
    QByteArray bytes(ids.size() * qsizetype(sizeof(qint64)), Qt::Uninitialized);
    char* out = bytes.data();
    for (qint64 id : ids) {
        qToLittleEndian(id, out);
        out += sizeof(qint64);
    }
    return bytes;
}
}
