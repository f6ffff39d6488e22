#pragma once

// The SQLite session snapshot DAO over the table USER_SESSION_SNAPSHOT: the saved client
// sessions from which sessions are restored after a restart. The session id is written and
// matched as its lower-case hex text bound as bytes, so the column holds BLOB values (a TEXT
// value would never match them). The file's 0600 mode is what protects these ids.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement is logged at critical level and thrown as StorageException. Session ids never
// reach the log, only their length.

#include <storage/UserSessionSnapshotDao.h>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class UserSessionSnapshotDaoImpl : public UserSessionSnapshotDao
{
public:
    // Creates the table unless it exists.
    explicit UserSessionSnapshotDaoImpl(DaoImplNeeds* needs);

    // In the order the database returns the rows; a row whose id does not decode gives a
    // snapshot with an empty id.
    QList<UserSessionSnapshot> allUserSessionSnapshots() const override;
    // A session id that already has a row fails on the primary key: replacing takes a delete.
    void insertUserSessionSnapshot(const UserSessionSnapshot& snapshot) override;
    // Takes the raw session id.
    void deleteUserSessionSnapshotByUserSessionId(const QByteArray& userSessionId) override;
    void deleteUserSessionSnapshotsByUserId(qint64 userId) override;
    void deleteAllUserSessionSnapshots() override;

    static UserSessionSnapshot fromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS USER_SESSION_SNAPSHOT (USER_SESSION_ID TEXT PRIMARY KEY, "
        "USER_ID INTEGER NOT NULL, PROPERTIES BLOB NOT NULL, LAST_ACCESSED_BY_CLIENT_UTC_MILLIS "
        "INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID))";

private:
    DaoImplNeeds* m_needs;
};
}
