/*
 * Keeps one encoded record per server property type: a write stores the type's integer and the
 * property's bytes, and a lookup by type hands both columns to fromTypeAndData to rebuild the
 * property.
 */
#include <storage_impl/impl/ServerPropertyDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/ServerProperty.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
ServerPropertyDaoImpl::ServerPropertyDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
}

void ServerPropertyDaoImpl::insertOrReplaceServerProperty(const ServerProperty& serverProperty)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("INSERT OR REPLACE INTO SERVER_PROPERTY (TYPE, DATA) VALUES (?, ?)"),
                  int(serverProperty.type().intValue()), serverProperty.data());
    KORVEL_STORAGE_CHECK(*query);
}

ServerProperty ServerPropertyDaoImpl::findServerPropertyByServerPropertyType(const ServerPropertyType& type)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("SELECT * FROM SERVER_PROPERTY WHERE TYPE = ?"), int(type.intValue()));
    // Stays default-constructed when the lambda below is not called, which is how a type without a
    // row is reported.
    ServerProperty serverProperty;
    // TYPE is the primary key, so reading the first row reads all there is.
    readFirstRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        // The type is read by its low byte.
        serverProperty = ServerProperty::fromTypeAndData(ServerPropertyType::fromInt(qint8(row.value(0).toInt())),
                                                         row.value(1).toByteArray());
    });
    return serverProperty;
}
}
