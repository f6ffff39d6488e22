#pragma once

// The running tally of the time spent on one kind of client message: how many were measured and
// their summed processing time. A plain record without locking; its owner serialises access.
// Nothing is clamped or checked: sums are signed 64-bit.

#include <QtGlobal>

class ProcessingTimeStatsEntry
{
public:
    explicit ProcessingTimeStatsEntry(int messageType) : m_messageType(messageType) {}

    // One measurement; any value counts, 0 and negative ones too.
    void add(qint64 nanoseconds)
    {
        ++m_count;
        m_totalNanos += nanoseconds;
    }

    // Whole milliseconds, truncated toward zero.
    qint64 totalMillis() const { return m_totalNanos / 1000000; }

    int messageType() const { return m_messageType; }
    qint64 count() const { return m_count; }
    qint64 totalNanos() const { return m_totalNanos; }

private:
    int m_messageType;
    qint64 m_count = 0;
    qint64 m_totalNanos = 0;
};
