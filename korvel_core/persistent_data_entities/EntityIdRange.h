#pragma once

// An inclusive range of entity ids: the stretch of messages or attachments that a history
// clearing, a last-modified lookup or a time-span query names.
// A plain value; any thread may use its own copy.
// The constructor does not order the bounds: a range whose first id is above its last contains
// nothing.

#include <QString>

class EntityIdRange
{
public:
    // The null range: both bounds 0.
    EntityIdRange() = default;
    EntityIdRange(qint64 first, qint64 last) : m_isNull(false), m_first(first), m_last(last) {}

    bool isNull() const { return m_isNull; }
    qint64 first() const { return m_first; }
    qint64 last() const { return m_last; }

    // The null flag is not looked at, so the null range contains the id 0.
    bool contains(qint64 id) const { return m_first <= id && id <= m_last; }

    // EntityIdRange[10..25], or EntityIdRange[Null].
    QString toString() const;

    friend bool operator==(const EntityIdRange&, const EntityIdRange&) = default;

private:
    bool m_isNull = true;
    qint64 m_first = 0;
    qint64 m_last = 0;
};
