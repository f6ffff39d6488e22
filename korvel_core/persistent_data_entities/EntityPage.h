#pragma once

// One page of a room's last-modified map, as clients compare it during incremental sync: the ids
// of its first and last entry and the SHA-1 over its (id, last-modified) pairs.
// A plain value; any thread may use its own copy.

#include <QByteArray>

class EntityPage
{
public:
    EntityPage() = default;
    EntityPage(qint64 firstEntityId, qint64 lastEntityId, const QByteArray& checksum)
        : m_firstEntityId(firstEntityId), m_lastEntityId(lastEntityId), m_checksum(checksum)
    {
    }

    qint64 firstEntityId() const { return m_firstEntityId; }
    qint64 lastEntityId() const { return m_lastEntityId; }
    // 20 raw bytes of SHA-1 for pages built from a map.
    const QByteArray& checksum() const { return m_checksum; }

    friend bool operator==(const EntityPage&, const EntityPage&) = default;

private:
    qint64 m_firstEntityId = 0;
    qint64 m_lastEntityId = 0;
    QByteArray m_checksum;
};
