#include <storage_impl/impl/UserPictureDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/UserPicture.h>

#include <qtaux_core/prime/ByteArrayUtil.h>

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
UserPictureDaoImpl::UserPictureDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS USER_PICTURE (USER_ID INTEGER PRIMARY KEY, IMAGE_DATA BLOB, PROPERTIES BLOB, "
        "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) "
        "REFERENCES USER (USER_ID))"));
}

UserPicture UserPictureDaoImpl::userPictureFromRow(const QSqlQuery& query)
{
    return UserPicture(query.value(0).toLongLong(), query.value(1).toByteArray(),
                       UserPictureProperties::fromByteArray(query.value(2).toByteArray()), query.value(3).toLongLong(),
                       query.value(4).toLongLong());
}

void UserPictureDaoImpl::insertOrReplaceUserPicture(const UserPicture& userPicture)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("INSERT OR REPLACE INTO USER_PICTURE (USER_ID, IMAGE_DATA, PROPERTIES, "
                               "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)"),
        userPicture.userId(), userPicture.imageData(), userPicture.properties().toByteArray(),
        userPicture.createdUtcMillis(), userPicture.lastModifiedUtcMillis());
    KORVEL_STORAGE_CHECK(*query);
}

void UserPictureDaoImpl::deleteUserPictureByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM USER_PICTURE WHERE USER_ID = ?"), userId);
    KORVEL_STORAGE_CHECK(*query);
}

UserPicture UserPictureDaoImpl::findUserPictureByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM USER_PICTURE WHERE USER_ID = ?"), userId);
    KORVEL_STORAGE_CHECK(*query);
    UserPicture userPicture;
    if (query->next())
        userPicture = userPictureFromRow(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return userPicture;
}

QByteArray UserPictureDaoImpl::usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds)
{
    QSqlQuery query(*m_needs->database());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT USER_ID, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID IN (") +
               userIds.joinToString(10) + QStringLiteral(") ORDER BY USER_ID ASC"));
    KORVEL_STORAGE_CHECK(query);
    QByteArray fed;
    while (query.next()) {
        ByteArrayUtil::appendInt64(fed, query.value(0).toLongLong());
        ByteArrayUtil::appendInt64(fed, query.value(1).toLongLong());
    }
    KORVEL_STORAGE_CHECK(query);
    return QCryptographicHash::hash(fed, QCryptographicHash::Sha1);
}

qint64 UserPictureDaoImpl::userPictureLastModifiedUtcMillisByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID = ?"), userId);
    KORVEL_STORAGE_CHECK(*query);
    const qint64 lastModifiedUtcMillis = query->next() ? query->value(0).toLongLong() : -1;
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return lastModifiedUtcMillis;
}

qint64 UserPictureDaoImpl::userPictureCount()
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT COUNT (*) FROM USER_PICTURE"));
    KORVEL_STORAGE_CHECK(*query);
    const qint64 count = query->next() ? query->value(0).toLongLong() : 0;
    KORVEL_STORAGE_CHECK(*query);
    // An unfinished statement would keep a read transaction, and its lock, open between turns.
    query->finish();
    return count;
}
}
