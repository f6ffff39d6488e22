#pragma once

// The latest round-trip times one user session reported with its pings, oldest first, in milliseconds.
// Holds at most MaxSize values, so adding stays cheap however long the session lives.
// Owned by its session and used on the main thread.

#include <persistent_data_entities/PingScore.h>

#include <QList>

class PingTimeHistory
{
public:
    static constexpr qsizetype MaxSize = 64;

    // Appends the newest time; the oldest is dropped once more than MaxSize are held.
    void add(qint16 roundTripTimeInMillis);
    void clear();

    // The newest min(count, size()) values, oldest first; empty for a count of 0 or less.
    QList<qint16> latest(int count) const;
    PingScore pingScore() const;

    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QList<qint16> m_values;
};
