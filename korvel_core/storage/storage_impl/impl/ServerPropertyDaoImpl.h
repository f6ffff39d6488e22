#pragma once

// The SQLite server property DAO over the table SERVER_PROPERTY: one row per server-wide setting,
// keyed by its type, holding the byte form of that type's record. A type without a row means
// nothing is stored and readers use the record's defaults.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement is logged at critical level and thrown as StorageException.

#include <storage/ServerPropertyDao.h>

namespace storage_impl
{
class DaoImplNeeds;

class ServerPropertyDaoImpl : public ServerPropertyDao
{
public:
    // Creates the table unless it exists.
    explicit ServerPropertyDaoImpl(DaoImplNeeds* needs);

    // A second write of the same type replaces the first.
    void insertOrReplaceServerProperty(const ServerProperty& serverProperty) override;
    // The stored record decoded and re-encoded by its type; the null property when none is stored.
    ServerProperty findServerPropertyByServerPropertyType(const ServerPropertyType& type) override;

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB)";

private:
    DaoImplNeeds* m_needs;
};
}
