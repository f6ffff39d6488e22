#pragma once

// The bounded recency scheme of the storage cache's entity maps: whole entities by id, at most a
// fixed number of them, the least recently used one dropped first. TextMessageHash and
// AttachmentHash hold one each.
//
// Main thread only; no locks. Every held id has exactly one stamp in the recency order and the
// order holds nothing else; after every insert the map holds at most its capacity. Stamps come from
// one counter per entity type that lives as long as the process and only grows, so a later use
// always has a larger stamp (clear does not reset it).

#include <persistent_data_entities/FlatSet.h>

#include <QHash>
#include <QList>

#include <map>

namespace storage_cache_impl
{
template <typename Entity>
class RecencyHash
{
public:
    explicit RecencyHash(qint64 capacity) : m_capacity(capacity) {}

    qint64 capacity() const { return m_capacity; }
    qint64 size() const { return m_nodesById.size(); }
    bool contains(qint64 id) const { return m_nodesById.contains(id); }

    // A hit makes the entity the most recently used one; *out is untouched on a miss.
    bool find(qint64 id, Entity* out)
    {
        const auto it = m_nodesById.find(id);
        if (it == m_nodesById.end())
            return false;
        m_idsByStamp.erase(it->stamp);
        it->stamp = takeStamp();
        m_idsByStamp.emplace(it->stamp, id);
        *out = it->entity;
        return true;
    }

    // The held entity, else the one read(id) gives, held from then on unless it is null (not stored).
    template <typename Read>
    Entity findOrRead(qint64 id, Read read)
    {
        Entity entity;
        if (find(id, &entity))
            return entity;
        entity = read(id);
        if (!entity.isNull())
            insert(id, entity);
        return entity;
    }

    // findOrRead of every id, in id order; the ids that are not stored are skipped.
    template <typename Read>
    QList<Entity> findOrReadAll(const FlatSet<qint64>& ids, Read read)
    {
        QList<Entity> found;
        found.reserve(ids.size());
        for (const qint64 id : ids) {
            const Entity entity = findOrRead(id, read);
            if (!entity.isNull())
                found.append(entity);
        }
        return found;
    }

    // Holds the entity as the most recently used one, replacing what the id held, and then drops
    // the least recently used ones while over capacity (never the one just inserted).
    void insert(qint64 id, const Entity& entity)
    {
        remove(id);
        const qint64 stamp = takeStamp();
        m_nodesById.insert(id, Node{entity, stamp});
        m_idsByStamp.emplace(stamp, id);
        while (qint64(m_nodesById.size()) > m_capacity) {
            const auto oldest = m_idsByStamp.begin();
            m_nodesById.remove(oldest->second);
            m_idsByStamp.erase(oldest);
        }
    }

    void remove(qint64 id)
    {
        const auto it = m_nodesById.find(id);
        if (it == m_nodesById.end())
            return;
        m_idsByStamp.erase(it->stamp);
        m_nodesById.erase(it);
    }

    void clear()
    {
        m_nodesById.clear();
        m_idsByStamp.clear();
    }

private:
    struct Node
    {
        Entity entity;
        qint64 stamp;
    };

    static qint64 takeStamp() { return s_nextStamp++; }

    static inline qint64 s_nextStamp = 0;

    QHash<qint64, Node> m_nodesById;
    std::map<qint64, qint64> m_idsByStamp;
    const qint64 m_capacity;
};
}
