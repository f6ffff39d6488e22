#pragma once

// The SQLite local data item DAO over the table LOCAL_DATA_ITEM: typed blobs the server keeps
// for itself, the storage cache's snapshot (data type StorageCache) among them. It also manages
// the invalidation triggers: one per row INSERT, DELETE and UPDATE of every other table of the
// file, each deleting every StorageCache item. So a StorageCache item still present was written
// after the last row change anywhere else.
//
// Main thread only, like the storage that owns it. The triggers live in the database file and
// persist across runs: installed by a successful StorageCache insert, dropped by a successful
// delete of the StorageCache items by type, touched by nothing else. Writes join the turn's batch
// transaction, the trigger statements too; a failed statement is logged at critical level and
// thrown as StorageException; a missing row is never an error.

#include <storage/LocalDataItemDao.h>

#include <QString>
#include <QStringList>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class LocalDataItemDaoImpl : public LocalDataItemDao
{
public:
    // Creates the table and its data type index unless they exist; touches no trigger.
    explicit LocalDataItemDaoImpl(DaoImplNeeds* needs);

    qint64 nextLocalDataItemId() override;
    // For a StorageCache item, installs the triggers after the row is written.
    void insertOrReplaceLocalDataItem(const LocalDataItem& localDataItem) override;
    LocalDataItem findLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    // Ascending by id; a limit of -1 takes all, any other limit at most that many.
    LocalDataItemList selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType, int limit) override;
    // Leaves the triggers as they are, whatever the item's type.
    void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    // For StorageCache, drops the triggers after the rows are deleted.
    void deleteLocalDataItemsByDataType(const LocalDataItemDataType& dataType) override;

    // The watched tables: every table of the file but LOCAL_DATA_ITEM and SQLite's own.
    QStringList loadAvailableTableNames();
    void createInvalidationTriggers();
    void dropInvalidationTriggers();
    // "ON_" + table + "_ROW_" + event; event is "INSERT", "DELETE" or "UPDATE".
    static QString invalidationTriggerName(const QString& tableName, const QString& event);

    static LocalDataItem localDataItemFromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, "
        "DATA_TYPE INTEGER NOT NULL, DATA BLOB)";

private:
    void createInvalidationTrigger(const QString& tableName, const QString& event);
    void dropInvalidationTrigger(const QString& tableName, const QString& event);

    DaoImplNeeds* m_needs;
};
}
