#pragma once

// Who has read a text message and when: reader user id to UTC milliseconds, ascending by user id.
// Stored inside the message properties as raw 16-byte pairs; the storage also reads it alone to
// count unread messages.
// A plain value (implicitly shared map); any thread may use its own copy.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class TextMessageReadTimestamps
{
public:
    TextMessageReadTimestamps() = default;

    // Replaces an earlier time of the same user.
    void insert(qint64 userId, qint64 readUtcMillis) { m_userIdToReadUtcMillis.insert(userId, readUtcMillis); }
    void clear() { m_userIdToReadUtcMillis.clear(); }

    const QMap<qint64, qint64>& userIdToReadUtcMillis() const { return m_userIdToReadUtcMillis; }
    bool isEmpty() const { return m_userIdToReadUtcMillis.isEmpty(); }
    qsizetype size() const { return m_userIdToReadUtcMillis.size(); }
    bool contains(qint64 userId) const { return m_userIdToReadUtcMillis.contains(userId); }
    // -1 when the user has not read the message.
    qint64 readUtcMillis(qint64 userId) const { return m_userIdToReadUtcMillis.value(userId, -1); }
    // Ascending.
    QList<qint64> userIds() const { return m_userIdToReadUtcMillis.keys(); }

    // Pairs of user id and time, 8 bytes each, signed little-endian. Never fails: an incomplete
    // tail is ignored, and a user id that occurs twice keeps the later time.
    static TextMessageReadTimestamps fromByteArray(const QByteArray& bytes);
    QByteArray toByteArray() const;

    // TextMessageReadTimestamps[2:5000, 9:7000]
    QString toString() const;

    friend bool operator==(const TextMessageReadTimestamps&, const TextMessageReadTimestamps&) = default;

private:
    QMap<qint64, qint64> m_userIdToReadUtcMillis;
};
