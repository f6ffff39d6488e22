#pragma once

// A session's condensed ping quality: average round-trip time and average change between neighbouring
// round trips, both in milliseconds. Computed by PingTimeHistory, sent to clients that ask for scores.
// A plain value, used on the main thread; it has no null form.

#include <QString>

class PingScore
{
public:
    PingScore() = default;
    PingScore(qint16 latencyInMillis, qint16 jitterInMillis);

    qint16 latencyInMillis() const { return m_latencyInMillis; }
    qint16 jitterInMillis() const { return m_jitterInMillis; }

    bool operator==(const PingScore& other) const = default;

    QString toString() const;

private:
    qint16 m_latencyInMillis = 0;
    qint16 m_jitterInMillis = 0;
};
