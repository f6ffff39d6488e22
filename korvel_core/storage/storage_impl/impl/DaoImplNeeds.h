#pragma once

// What every SQL DAO receives from the storage: the prepared-query pool, the id counter, the
// connection for statements built at run time, one-off statements and index creation. One record
// is shared by all DAOs; it owns none of what it points to.
//
// Main thread only. Failures are logged at critical level and thrown as StorageException.

#include <QList>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace storage_impl
{
class EntityIdCounterDaoImpl;
class PreparedQueryPool;

class DaoImplNeeds
{
public:
    DaoImplNeeds(PreparedQueryPool* pool, EntityIdCounterDaoImpl* idCounter);

    // Runs one statement on a query of its own (a CREATE statement of a DAO). It joins an open
    // transaction but opens none.
    void execSqlQuery(const QString& sql);
    // "CREATE INDEX IF NOT EXISTS IDX_<table>_<column> ON <table>(<column>)" per column, in order.
    // The names come from the DAOs' own constants, never from outside.
    void createIndexesIfNotExists(const QString& tableName, const QList<QString>& columnNames);

    // The connection, for statements whose text is built at run time (id lists only).
    QSqlDatabase* database() const;
    // Must precede a write whose text is built at run time, so it joins the turn's transaction
    // and the event's savepoint like a pooled write.
    void ensureTransaction();
    QSqlQuery* preparedQuery(const char* sql);
    EntityIdCounterDaoImpl* idCounter() const { return m_idCounter; }

private:
    PreparedQueryPool* m_pool;
    EntityIdCounterDaoImpl* m_idCounter;
};
}
