#pragma once

// The one sorted-list design shared by the entity sets (UserSet, RoomSet, ...): a QList of whole
// entities, strictly ascending by a key, at most one element per key. The key of an element is
// given by a callable; keys are compared with operator< (qint64, or a pair for two-part keys).
// Stateless: any thread may call it on a list that it alone changes.

#include <persistent_data_entities/FlatSet.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

class EntitySetUtil
{
public:
    EntitySetUtil() = delete;

    // Sorts by key and keeps one element of every run of equal keys.
    template <typename Entity, typename KeyOf>
    static void normalize(QList<Entity>& list, KeyOf keyOf)
    {
        std::sort(list.begin(), list.end(), [&](const Entity& a, const Entity& b) { return keyOf(a) < keyOf(b); });
        const auto last = std::unique(list.begin(), list.end(), [&](const Entity& a, const Entity& b) {
            return !(keyOf(a) < keyOf(b)) && !(keyOf(b) < keyOf(a));
        });
        list.erase(last, list.end());
    }

    // The index of the element with that key, or -1.
    template <typename Entity, typename KeyOf, typename Key>
    static qsizetype indexOf(const QList<Entity>& list, KeyOf keyOf, const Key& key)
    {
        const qsizetype at = lowerBound(list, keyOf, key);
        return at < list.size() && !(key < keyOf(list.at(at))) ? at : -1;
    }

    // A key above the last one appends and the last key replaces, both without a search: the
    // usual case, since storage reads and filters add elements in key order.
    template <typename Entity, typename KeyOf>
    static void insertOrReplace(QList<Entity>& list, KeyOf keyOf, const Entity& entity)
    {
        const auto key = keyOf(entity);
        if (list.isEmpty() || keyOf(list.constLast()) < key) {
            list.append(entity);
            return;
        }
        if (!(key < keyOf(list.constLast()))) {
            list.last() = entity;
            return;
        }
        const qsizetype at = lowerBound(list, keyOf, key);
        if (!(key < keyOf(list.at(at))))
            list[at] = entity;
        else
            list.insert(at, entity);
    }

    template <typename Entity, typename KeyOf, typename Key>
    static void remove(QList<Entity>& list, KeyOf keyOf, const Key& key)
    {
        const qsizetype at = indexOf(list, keyOf, key);
        if (at >= 0)
            list.removeAt(at);
    }

    // A copy of the element with that key, or the default-constructed (null) entity.
    template <typename Entity, typename KeyOf, typename Key>
    static Entity find(const QList<Entity>& list, KeyOf keyOf, const Key& key)
    {
        const qsizetype at = indexOf(list, keyOf, key);
        return at >= 0 ? list.at(at) : Entity();
    }

    // The keys, ascending; each arrives after the one before, so every insert appends.
    template <typename Entity, typename KeyOf>
    static FlatSet<qint64> ids(const QList<Entity>& list, KeyOf keyOf)
    {
        FlatSet<qint64> result;
        for (const Entity& entity : list)
            result.insert(keyOf(entity));
        return result;
    }

    // The elements whose key is in the set, in key order.
    template <typename Entity, typename KeyOf>
    static QList<Entity> withIdsIn(const QList<Entity>& list, KeyOf keyOf, const FlatSet<qint64>& ids)
    {
        QList<Entity> result;
        for (const Entity& entity : list) {
            if (ids.contains(keyOf(entity)))
                result.append(entity);
        }
        return result;
    }

    // ClassName[text, text, ...], built by hand: the sets print no member names.
    template <typename Entity, typename TextOf>
    static QString toString(const QString& className, const QList<Entity>& list, TextOf textOf)
    {
        QStringList texts;
        texts.reserve(list.size());
        for (const Entity& entity : list)
            texts.append(textOf(entity));
        return className + QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }

private:
    template <typename Entity, typename KeyOf, typename Key>
    static qsizetype lowerBound(const QList<Entity>& list, KeyOf keyOf, const Key& key)
    {
        const auto it = std::lower_bound(list.cbegin(), list.cend(), key,
                                         [&](const Entity& e, const Key& k) { return keyOf(e) < k; });
        return it - list.cbegin();
    }
};
