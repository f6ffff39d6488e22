#pragma once

// The server property DAO the engine sees: each property type is read from the SQL DAO once and
// then remembered, a type without a row as the null property; any property write forgets all of
// them. Main thread only; no locks. Every remembered entry is what the database held for its type
// since the last write through this cache.

#include <storage/ServerPropertyDao.h>

#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/ServerPropertyType.h>

#include <QHash>
#include <QString>

#include <memory>

namespace storage_cache_impl
{
class ServerPropertyCache : public ServerPropertyDao
{
public:
    // The SQL DAO; not owned.
    explicit ServerPropertyCache(ServerPropertyDao* serverPropertyDao);
    ~ServerPropertyCache() override;

    void insertOrReplaceServerProperty(const ServerProperty& serverProperty) override;
    ServerProperty findServerPropertyByServerPropertyType(const ServerPropertyType& type) override;

    // ServerPropertyCache[m_hash.size()=2]
    QString toString() const;
    void clear();

private:
    ServerPropertyDao* m_serverPropertyDao;
    std::unique_ptr<QHash<ServerPropertyType, ServerProperty>> m_hash;
};
}
