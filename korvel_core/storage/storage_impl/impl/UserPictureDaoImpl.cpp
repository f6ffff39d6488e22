/*
 * Keeps user pictures as rows of USER_PICTURE, running statements that come prepared from
 * DaoImplNeeds. Writes bind their values, run and then check the query; reads pass the query to a
 * row reader that yields an entity or a number. The checksum method builds its own SQL text
 * instead, because its id list varies in length.
 */
#include <storage_impl/impl/UserPictureDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/ReadRows.h>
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
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
}

UserPicture UserPictureDaoImpl::userPictureFromRow(const QSqlQuery& query)
{
    // The indexes follow the column order in CreateTableStatement, since the row comes from SELECT
    // *. Moving a column there, or inserting one before the last, would put values into the wrong
    // arguments here.
    return UserPicture(query.value(0).toLongLong(), query.value(1).toByteArray(),
                       UserPictureProperties::fromByteArray(query.value(2).toByteArray()), query.value(3).toLongLong(),
                       query.value(4).toLongLong());
}

void UserPictureDaoImpl::insertOrReplaceUserPicture(const UserPicture& userPicture)
{
    // A conflict on the primary key USER_ID removes the old row first, so nothing of it survives:
    // even the created time is the one in the given picture.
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
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &userPictureFromRow);
}

QByteArray UserPictureDaoImpl::usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds)
{
    QSqlQuery query(*m_needs->database());
    query.setForwardOnly(true);
    // One placeholder binds one value, so the ids are joined into the text. SQLite accepts the
    // empty list IN () and matches no row with it. The fixed order matters because the hash
    // depends on the order in which rows are fed.
    query.exec(QStringLiteral("SELECT USER_ID, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID IN (") +
               userIds.joinToString(10) + QStringLiteral(") ORDER BY USER_ID ASC"));
    QByteArray fed;
    forEachRow(&query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        // Each row adds its id and then its time; an id without a picture adds nothing. With no
        // rows at all the result is the SHA-1 of empty input, not an empty array.
        ByteArrayUtil::appendInt64(fed, row.value(0).toLongLong());
        ByteArrayUtil::appendInt64(fed, row.value(1).toLongLong());
    });
    return QCryptographicHash::hash(fed, QCryptographicHash::Sha1);
}

qint64 UserPictureDaoImpl::userPictureLastModifiedUtcMillisByUserId(qint64 userId)
{
    // A user without a picture gives -1, which keeps that case apart from a stored time of 0.
    return readFirstInteger(execBound(m_needs->preparedQuery(
                                          "SELECT LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID = ?"),
                                      userId),
                            KORVEL_STORAGE_HERE)
        .value_or(-1);
}

qint64 UserPictureDaoImpl::userPictureCount()
{
    return readFirstInteger(execBound(m_needs->preparedQuery("SELECT COUNT (*) FROM USER_PICTURE")), KORVEL_STORAGE_HERE)
        .value_or(0);
}
}
