/*
 * Stores typed blobs and lets the database itself discard the StorageCache ones when other data
 * changes. Writing such an item installs triggers on the other tables, and deleting the items by
 * that type removes them again. ID_COUNTER is among the watched tables, so an id must be drawn
 * before the StorageCache item is written: drawing one of any kind afterwards changes a counter
 * row and deletes the item.
 */
#include <storage_impl/impl/LocalDataItemDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
namespace
{
// Trigger and table names come from the file's own schema; quoted, no name can change the
// statement around it.
QString quotedIdentifier(const QString& name)
{
    // Doubling the inner quotes keeps the name one identifier: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

const QString& invalidationEvent(int index)
{
    static const QString events[] = {QStringLiteral("INSERT"), QStringLiteral("DELETE"), QStringLiteral("UPDATE")};
    return events[index];
}
// Must equal the number of entries in the events array, since the loops below use it as their
// index bound.
constexpr int InvalidationEventCount = 3;
}

LocalDataItemDaoImpl::LocalDataItemDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
    // The index needs the table to exist, so it comes second. It also serves the triggers, whose
    // DELETE searches by DATA_TYPE on each changed row.
    m_needs->createIndexesIfNotExists(QStringLiteral("LOCAL_DATA_ITEM"), {QStringLiteral("DATA_TYPE")});
}

// Values are taken by position from SELECT *, so the order in CreateTableStatement (id, type,
// data) must match.
LocalDataItem LocalDataItemDaoImpl::localDataItemFromRow(const QSqlQuery& query)
{
    // The type is read by its low byte: 258 is StorageCache.
    return LocalDataItem(query.value(0).toLongLong(), LocalDataItemDataType::fromInt(qint8(query.value(1).toInt())),
                         query.value(2).toByteArray());
}

qint64 LocalDataItemDaoImpl::nextLocalDataItemId()
{
    return m_needs->idCounter()->nextEntityId(EntityType::LocalDataItem);
}

void LocalDataItemDaoImpl::insertOrReplaceLocalDataItem(const LocalDataItem& localDataItem)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery(
                      "INSERT OR REPLACE INTO LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA) VALUES (?, ?, ?)"),
                  localDataItem.localDataItemId(), int(localDataItem.dataType().intValue()), localDataItem.data());
    KORVEL_STORAGE_CHECK(*query);
    // The row goes first because its pooled write opens the transaction that the trigger
    // statements join but would not open themselves. LOCAL_DATA_ITEM carries no trigger, so
    // writing the item does not delete it.
    if (localDataItem.dataType() == LocalDataItemDataType::StorageCache)
        createInvalidationTriggers();
}

LocalDataItem LocalDataItemDaoImpl::findLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?"),
                                 localDataItemId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &localDataItemFromRow);
}

LocalDataItemList LocalDataItemDaoImpl::selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType, int limit)
{
    // Two fixed texts rather than one assembled text, as the pool needs literals. With ids 3, 5
    // and 9 of the type, limit 2 gives 3 and 5, and limit 0 gives an empty list.
    QSqlQuery* query =
        limit == -1
            ? execBound(m_needs->preparedQuery(
                            "SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC"),
                        int(dataType.intValue()))
            : execBound(m_needs->preparedQuery(
                            "SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC LIMIT ?"),
                        int(dataType.intValue()), limit);
    LocalDataItemList localDataItems;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) { localDataItems.append(localDataItemFromRow(row)); });
    return localDataItems;
}

void LocalDataItemDaoImpl::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("DELETE FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?"), localDataItemId);
    KORVEL_STORAGE_CHECK(*query);
}

void LocalDataItemDaoImpl::deleteLocalDataItemsByDataType(const LocalDataItemDataType& dataType)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ?"), int(dataType.intValue()));
    KORVEL_STORAGE_CHECK(*query);
    // With these items gone the triggers have nothing to delete, and dropping them spares later
    // writes the extra work.
    if (dataType == LocalDataItemDataType::StorageCache)
        dropInvalidationTriggers();
}

// In LIKE a bare underscore matches any character; the escape makes it literal, so a table named
// sqliteX would still be listed.
QStringList LocalDataItemDaoImpl::loadAvailableTableNames()
{
    // SQLite's own tables (sqlite_stat1 after an ANALYZE, sqlite_sequence) take no trigger.
    QSqlQuery* query = execBound(m_needs->preparedQuery(
        "SELECT name FROM sqlite_schema WHERE type == 'table' and name != 'LOCAL_DATA_ITEM' AND name NOT LIKE "
        "'sqlite\\_%' ESCAPE '\\'"));
    // The names are collected in full first, so the callers change the schema after this read has
    // ended.
    QStringList tableNames;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) { tableNames.append(row.value(0).toString()); });
    return tableNames;
}

void LocalDataItemDaoImpl::createInvalidationTriggers()
{
    // Covers the tables that exist now. A table created later stays unwatched until the next
    // StorageCache item is written.
    for (const QString& tableName : loadAvailableTableNames()) {
        for (int event = 0; event < InvalidationEventCount; ++event)
            createInvalidationTrigger(tableName, invalidationEvent(event));
    }
}

void LocalDataItemDaoImpl::dropInvalidationTriggers()
{
    for (const QString& tableName : loadAvailableTableNames()) {
        for (int event = 0; event < InvalidationEventCount; ++event)
            dropInvalidationTrigger(tableName, invalidationEvent(event));
    }
}

QString LocalDataItemDaoImpl::invalidationTriggerName(const QString& tableName, const QString& event)
{
    // Creation and removal both build the name here and must agree: ROOM with INSERT gives
    // ON_ROOM_ROW_INSERT.
    return QStringLiteral("ON_") + tableName + QStringLiteral("_ROW_") + event;
}

void LocalDataItemDaoImpl::createInvalidationTrigger(const QString& tableName, const QString& event)
{
    // The type number is written into the text because SQLite allows no bound parameters in a
    // trigger body. IF NOT EXISTS compares the name alone, so a changed body would not reach files
    // that already hold the trigger.
    m_needs->execSqlQuery(QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") +
                          quotedIdentifier(invalidationTriggerName(tableName, event)) + QStringLiteral(" AFTER ") +
                          event + QStringLiteral(" ON ") + quotedIdentifier(tableName) +
                          QStringLiteral(" BEGIN DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ") +
                          QString::number(LocalDataItemDataType(LocalDataItemDataType::StorageCache).intValue()) +
                          QStringLiteral(";END"));
}

void LocalDataItemDaoImpl::dropInvalidationTrigger(const QString& tableName, const QString& event)
{
    // IF EXISTS covers tables that never received a trigger, such as when no StorageCache item was
    // ever stored.
    m_needs->execSqlQuery(QStringLiteral("DROP TRIGGER IF EXISTS ") +
                          quotedIdentifier(invalidationTriggerName(tableName, event)));
}
}
