#pragma once

// The SQLite user picture DAO over the table USER_PICTURE: at most one picture per user, keyed by
// the user's id, read by column position.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement is logged at critical level and thrown as StorageException; a missing row is
// never an error. A picture exists only for an existing user and keeps that user from deletion.

#include <storage/UserPictureDao.h>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class UserPictureDaoImpl : public UserPictureDao
{
public:
    // Creates the table unless it exists.
    explicit UserPictureDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceUserPicture(const UserPicture& userPicture) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    UserPicture findUserPictureByUserId(qint64 userId) override;
    // Reads only the id and time columns, never the image bytes.
    QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) override;
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) override;
    qint64 userPictureCount() override;

    // The picture of a "SELECT * FROM USER_PICTURE" row; never null.
    static UserPicture userPictureFromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS USER_PICTURE (USER_ID INTEGER PRIMARY KEY, IMAGE_DATA BLOB, "
        "PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER "
        "NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID))";

private:
    DaoImplNeeds* m_needs;
};
}
