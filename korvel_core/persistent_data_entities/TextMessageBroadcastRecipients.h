#pragma once

// Who receives a text message broadcast: listed users or all users, listed rooms or all rooms.
// Travels inside BroadcastTextMessageRequest, so its byte form comes from clients. A copyable value;
// the default is null with empty lists and both "all" flags off.
// No locks: a thread uses its own copy.

#include <QByteArray>
#include <QList>
#include <QString>

class TextMessageBroadcastRecipients
{
public:
    TextMessageBroadcastRecipients() = default;
    TextMessageBroadcastRecipients(const QList<qint64>& userIdsToSendTo,
                                   bool isSendToAllUsers,
                                   const QList<qint64>& roomIdsToSendTo,
                                   bool isSendToAllRooms);

    bool isNull() const { return m_isNull; }
    const QList<qint64>& userIdsToSendTo() const { return m_userIdsToSendTo; }
    bool isSendToAllUsers() const { return m_isSendToAllUsers; }
    const QList<qint64>& roomIdsToSendTo() const { return m_roomIdsToSendTo; }
    bool isSendToAllRooms() const { return m_isSendToAllRooms; }

    // An ArgList of Int64List, Bool, Int64List, Bool; a null value gives empty bytes.
    QByteArray toByteArray() const;
    // Empty bytes give a null value silently; any other fault gives a null value and a Critical log line.
    static TextMessageBroadcastRecipients fromByteArray(const QByteArray& bytes);

    bool operator==(const TextMessageBroadcastRecipients& other) const = default;

    QString toString() const;

private:
    bool m_isNull = true;
    QList<qint64> m_userIdsToSendTo;
    bool m_isSendToAllUsers = false;
    QList<qint64> m_roomIdsToSendTo;
    bool m_isSendToAllRooms = false;
};
