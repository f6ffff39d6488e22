#pragma once

// The ping times reported to clients: per user id, one list of round-trip times (milliseconds, oldest
// first) for each of the user's sessions, so a user with two sessions has two entries. Ordered by user id.
// A plain value, built and read on the main thread.

#include <QList>
#include <QMultiMap>
#include <QString>

class PingTimes
{
public:
    using Map = QMultiMap<qint64, QList<qint16>>;

    PingTimes() = default;
    explicit PingTimes(const Map& timesByUserId);

    // Adds one session's times under the user id; the sessions of one user keep the order of insertion.
    void insert(qint64 userId, const QList<qint16>& roundTripTimesInMillis);

    const Map& timesByUserId() const { return m_timesByUserId; }
    bool isEmpty() const { return m_timesByUserId.isEmpty(); }
    qsizetype size() const { return m_timesByUserId.size(); }

    bool operator==(const PingTimes& other) const { return m_timesByUserId == other.m_timesByUserId; }

    QString toString() const;

private:
    Map m_timesByUserId;
};
