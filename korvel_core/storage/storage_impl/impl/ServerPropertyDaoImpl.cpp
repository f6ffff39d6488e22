#include <storage_impl/impl/ServerPropertyDaoImpl.h>

#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/ServerProperty.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
ServerPropertyDaoImpl::ServerPropertyDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(
        QStringLiteral("CREATE TABLE IF NOT EXISTS SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB)"));
}

void ServerPropertyDaoImpl::insertOrReplaceServerProperty(const ServerProperty& serverProperty)
{
    QSqlQuery* query = m_needs->preparedQuery("INSERT OR REPLACE INTO SERVER_PROPERTY (TYPE, DATA) VALUES (?, ?)");
    query->bindValue(0, int(serverProperty.type().intValue()));
    query->bindValue(1, serverProperty.data());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

ServerProperty ServerPropertyDaoImpl::findServerPropertyByServerPropertyType(const ServerPropertyType& type)
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT * FROM SERVER_PROPERTY WHERE TYPE = ?");
    query->bindValue(0, int(type.intValue()));
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    ServerProperty serverProperty;
    if (query->next()) {
        // The type is read by its low byte.
        serverProperty = ServerProperty::fromTypeAndData(ServerPropertyType::fromInt(qint8(query->value(0).toInt())),
                                                         query->value(1).toByteArray());
    }
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return serverProperty;
}
}
