#pragma once

// A span between two UTC millisecond timestamps (used when clearing chat history). A plain
// copyable value, usable from any thread. The null range holds two zero timestamps.

#include <QString>

class TimeRange
{
public:
    TimeRange() = default;
    TimeRange(qint64 fromUtcMillis, qint64 toUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 fromUtcMillis() const { return m_fromUtcMillis; }
    qint64 toUtcMillis() const { return m_toUtcMillis; }

    // "Mar 5, 2025 14:03:09 - Mar 6, 2025 00:00:00", both ends in UTC. The null flag is not
    // consulted: a null range prints the first second of 1970 twice.
    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_fromUtcMillis = 0;
    qint64 m_toUtcMillis = 0;
};
