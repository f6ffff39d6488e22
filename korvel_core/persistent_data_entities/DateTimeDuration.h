#pragma once

// The time of a meeting: its start (UTC milliseconds) and its length (milliseconds). Carried in
// the message properties and in the meeting-time request in a fixed 16-byte form.
// A plain value; any thread may use its own copy.
// The two numbers are stored as given: a zero or negative duration stays what it is.

#include <QByteArray>
#include <QString>

class DateTimeDuration
{
public:
    // The null value: no meeting time.
    DateTimeDuration() = default;
    DateTimeDuration(qint64 dateTimeUtcMillis, qint64 durationMillis)
        : m_isNull(false), m_dateTimeUtcMillis(dateTimeUtcMillis), m_durationMillis(durationMillis)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 dateTimeUtcMillis() const { return m_dateTimeUtcMillis; }
    qint64 durationMillis() const { return m_durationMillis; }

    // Zero bytes give the null value silently; 16 bytes (start, then duration, signed
    // little-endian) a value; any other length is logged and gives the null value.
    static DateTimeDuration fromByteArray(const QByteArray& serializedForm);
    // Zero bytes for the null value, else 16.
    QByteArray toByteArray() const;

    // The start is also shown in the server's local time.
    QString toDebugString() const;

    friend bool operator==(const DateTimeDuration&, const DateTimeDuration&) = default;

private:
    bool m_isNull = true;
    qint64 m_dateTimeUtcMillis = 0;
    qint64 m_durationMillis = 0;
};
