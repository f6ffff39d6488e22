/*
 * Lookups are answered from a hash that is made on first use; a miss goes to the wrapped DAO and
 * its answer is stored under the requested type. A write passes to the DAO and then drops the
 * whole hash, so later lookups read the database again.
 */
#include <storage_cache/impl/ServerPropertyCache.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
ServerPropertyCache::ServerPropertyCache(ServerPropertyDao* serverPropertyDao) : m_serverPropertyDao(serverPropertyDao)
{
}

ServerPropertyCache::~ServerPropertyCache() = default;

void ServerPropertyCache::insertOrReplaceServerProperty(const ServerProperty& serverProperty)
{
    m_serverPropertyDao->insertOrReplaceServerProperty(serverProperty);
    // Properties are few and rarely written: forgetting all is simpler than tracking one.
    m_hash.reset();
}

ServerProperty ServerPropertyCache::findServerPropertyByServerPropertyType(const ServerPropertyType& type)
{
    if (m_hash) {
        const auto it = m_hash->constFind(type);
        if (it != m_hash->cend())
            return it.value();
    }
    const ServerProperty stored = m_serverPropertyDao->findServerPropertyByServerPropertyType(type);
    // Reached only after the DAO has answered, so a lookup that throws leaves m_hash as it was.
    // After a write the count goes from, say, 2 to 0, and the next lookup makes it 1.
    if (!m_hash)
        m_hash = std::make_unique<QHash<ServerPropertyType, ServerProperty>>();
    m_hash->insert(type, stored);
    return stored;
}

QString ServerPropertyCache::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_hash.size()", m_hash ? m_hash->size() : 0);
    return builder.toString();
}

void ServerPropertyCache::clear()
{
    m_hash.reset();
}
}
