#pragma once

// Hands out ids per entity kind from the table ID_COUNTER: first id 1, then one more per request.
// The counter looks only at its own rows, never at the entity tables. Its writes join the turn's
// batch transaction, so an id and the row stored under it are committed together.
//
// Main thread only. Errors are thrown as StorageException without a log line.

#include <storage_impl/impl/EntityType.h>

namespace storage_impl
{
class PreparedQueryPool;

class EntityIdCounterDaoImpl
{
public:
    // Creates ID_COUNTER unless it exists.
    explicit EntityIdCounterDaoImpl(PreparedQueryPool* pool);

    qint64 nextEntityId(const EntityType& type);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID "
        "INTEGER)";

private:
    PreparedQueryPool* m_pool;
};
}
