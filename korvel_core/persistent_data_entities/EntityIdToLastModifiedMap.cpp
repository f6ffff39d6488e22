#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>

FlatSet<qint64> EntityIdToLastModifiedMap::entityIds() const
{
    // The keys come out ascending and unique, so the set's construction only confirms the order.
    return FlatSet<qint64>(keys());
}

EntityPageList EntityIdToLastModifiedMap::toEntityPageList(qint64 entitiesPerPage) const
{
    constexpr qsizetype entryBytes = 16;
    const qsizetype perPage = entitiesPerPage <= 0
        ? 1
        : qsizetype(std::min<qint64>(entitiesPerPage, std::max<qsizetype>(size(), 1)));

    EntityPageList pages;
    pages.reserve(size() / perPage + 1);
    // One buffer per page, hashed in one call, and one hash object reset per page: far cheaper
    // than one addData per 16 bytes or a fresh hash per page.
    QByteArray buffer(perPage * entryBytes, Qt::Uninitialized);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto it = cbegin();
    while (it != cend()) {
        const qint64 firstId = it.key();
        qint64 lastId = firstId;
        char* out = buffer.data();
        qsizetype count = 0;
        for (; it != cend() && count < perPage; ++it, ++count) {
            lastId = it.key();
            qToLittleEndian<qint64>(it.key(), out);
            qToLittleEndian<qint64>(it.value(), out + 8);
            out += entryBytes;
        }
        hash.reset();
        hash.addData(QByteArrayView(buffer.constData(), count * entryBytes));
        pages.append(EntityPage(firstId, lastId, hash.result()));
    }
    return pages;
}

EntityIdToLastModifiedMap EntityIdToLastModifiedMap::entriesInRange(const EntityIdRange& range) const
{
    EntityIdToLastModifiedMap result;
    if (range.first() > range.last())
        return result;
    for (auto it = lowerBound(range.first()); it != cend() && it.key() <= range.last(); ++it)
        result.insert(result.cend(), it.key(), it.value());
    return result;
}

QString EntityIdToLastModifiedMap::toString() const
{
    QString text = QStringLiteral("EntityIdToLastModifiedMap[");
    for (auto it = cbegin(); it != cend(); ++it) {
        if (it != cbegin())
            text += QStringLiteral(", ");
        text += QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value());
    }
    return text + QLatin1Char(']');
}
