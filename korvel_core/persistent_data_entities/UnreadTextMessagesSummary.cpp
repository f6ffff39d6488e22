#include "UnreadTextMessagesSummary.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

UnreadTextMessagesSummary::UnreadTextMessagesSummary(qint64 userId, const Map& unreadTextMessageIdsByRoomId)
    : m_isNull(false)
    , m_userId(userId)
    , m_unreadTextMessageIdsByRoomId(unreadTextMessageIdsByRoomId)
{
}

qint32 UnreadTextMessagesSummary::unreadCountByRoomId(qint64 roomId) const
{
    const auto it = m_unreadTextMessageIdsByRoomId.constFind(roomId);
    return it == m_unreadTextMessageIdsByRoomId.cend() ? 0 : qint32(it->size());
}

QByteArray UnreadTextMessagesSummary::toByteArray() const
{
    if (m_isNull)
        return {};
    ArgList args;
    args.append(m_userId);
    for (auto it = m_unreadTextMessageIdsByRoomId.cbegin(); it != m_unreadTextMessageIdsByRoomId.cend(); ++it) {
        args.append(it.key());
        args.append(it->values());
    }
    return args.toByteArray();
}

UnreadTextMessagesSummary UnreadTextMessagesSummary::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    const qint64 userId = reader.readInt64();
    Map unreadTextMessageIdsByRoomId;
    while (reader.hasNext()) {
        const qint64 roomId = reader.readInt64();
        const QList<qint64> textMessageIds = reader.readInt64List();
        if (reader.hasError())
            break;
        unreadTextMessageIdsByRoomId.insert(roomId, FlatSet<qint64>(textMessageIds));
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return UnreadTextMessagesSummary(userId, unreadTextMessageIdsByRoomId);
}
