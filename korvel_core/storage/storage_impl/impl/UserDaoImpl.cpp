/*
 * Maps user accounts between User objects and rows of the table USER. Each query method takes a
 * statement from DaoImplNeeds and executes it through execBound with its values in placeholder
 * order. Writes then check the statement for an error, while reads pass it to a row reader that
 * builds users with one shared row mapper. That mapper relies on the column order of
 * CreateTableStatement, so the two must change together.
 */
#include <storage_impl/impl/UserDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
UserDaoImpl::UserDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    // The table comes first because SQLite cannot index a table that does not exist.
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
    m_needs->createIndexesIfNotExists(QStringLiteral("USER"), {QStringLiteral("USER_NAME"), QStringLiteral("IS_ADMIN")});
}

User UserDaoImpl::userFromRow(const QSqlQuery& query)
{
    // Positions follow the table definition, so a column inserted before PROPERTIES would shift
    // this and all later reads. Any nonzero IS_ADMIN counts as admin.
    return User(query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                UserStatus::fromInt(query.value(3).toInt()), query.value(4).toLongLong() != 0,
                UserProperties::fromByteArray(query.value(5).toByteArray()), query.value(6).toLongLong(),
                query.value(7).toLongLong());
}

qint64 UserDaoImpl::nextUserId()
{
    return m_needs->idCounter()->nextEntityId(EntityType::User);
}

void UserDaoImpl::insertOrReplaceUser(const User& user)
{
    // On a known id the row is updated in place, so rows that refer to it keep a valid parent. The
    // creation time is overwritten too: a caller that wants to keep it must pass it in the user.
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, "
            "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (USER_ID) DO "
            "UPDATE SET USER_NAME = excluded.USER_NAME, PASSWORD_HASH = excluded.PASSWORD_HASH, ACCOUNT_STATUS = "
            "excluded.ACCOUNT_STATUS, IS_ADMIN = excluded.IS_ADMIN, PROPERTIES = excluded.PROPERTIES, "
            "CREATED_UTC_MILLIS = excluded.CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS = "
            "excluded.LAST_MODIFIED_UTC_MILLIS"),
        user.userId(), user.userName(), user.passwordHash(), int(user.status().intValue()), user.isAdmin(),
        user.properties().toByteArray(), user.createdUtcMillis(), user.lastModifiedUtcMillis());
    KORVEL_STORAGE_CHECK(*query);
}

void UserDaoImpl::deleteUserByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM USER WHERE USER_ID = ?"), userId);
    KORVEL_STORAGE_CHECK(*query);
}

User UserDaoImpl::findUserByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM USER WHERE USER_ID = ?"), userId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &userFromRow);
}

User UserDaoImpl::findUserByUserName(const QString& userName)
{
    // SQLite compares text case-sensitively by default, so "Anna" does not find "anna".
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM USER WHERE USER_NAME = ?"), userName);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &userFromRow);
}

UserSet UserDaoImpl::selectAllUsers()
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM USER ORDER BY USER_ID ASC"));
    return readEntitySet<UserSet>(query, KORVEL_STORAGE_HERE, &userFromRow);
}

UserSet UserDaoImpl::selectUsersByAdminRole(bool isAdmin)
{
    // The two conditions split the table completely, since IS_ADMIN is NOT NULL: a stored 2 lands
    // in the admin set, matching userFromRow.
    QSqlQuery* query =
        execBound(isAdmin ? m_needs->preparedQuery("SELECT * FROM USER WHERE IS_ADMIN != 0 ORDER BY USER_ID ASC")
                          : m_needs->preparedQuery("SELECT * FROM USER WHERE IS_ADMIN = 0 ORDER BY USER_ID ASC"));
    return readEntitySet<UserSet>(query, KORVEL_STORAGE_HERE, &userFromRow);
}
}
