/*
 * Converts the recipients of a broadcast to bytes and back, and prints them for debugging. The two
 * conversions mirror each other: both work through the same four values in the same order, and
 * both treat empty bytes as the null value. A value built with empty lists and both flags off is
 * not null and is written out in full.
 */
#include "TextMessageBroadcastRecipients.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

TextMessageBroadcastRecipients::TextMessageBroadcastRecipients(const QList<qint64>& userIdsToSendTo,
                                                               bool isSendToAllUsers,
                                                               const QList<qint64>& roomIdsToSendTo,
                                                               bool isSendToAllRooms)
    : m_isNull(false)
    , m_userIdsToSendTo(userIdsToSendTo)
    , m_isSendToAllUsers(isSendToAllUsers)
    , m_roomIdsToSendTo(roomIdsToSendTo)
    , m_isSendToAllRooms(isSendToAllRooms)
{
}

QByteArray TextMessageBroadcastRecipients::toByteArray() const
{
    if (m_isNull)
        return {};
    ArgList args;
    args.append(m_userIdsToSendTo);
    args.append(m_isSendToAllUsers);
    args.append(m_roomIdsToSendTo);
    args.append(m_isSendToAllRooms);
    return args.toByteArray();
}

TextMessageBroadcastRecipients TextMessageBroadcastRecipients::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    // The values are told apart by position, so these reads must follow the order of the appends
    // in toByteArray; a field changed on one side has to be changed on the other.
    const QList<qint64> userIdsToSendTo = reader.readInt64List();
    const bool isSendToAllUsers = reader.readBool();
    const QList<qint64> roomIdsToSendTo = reader.readInt64List();
    const bool isSendToAllRooms = reader.readBool();
    // The error is asked for once, after the four reads and before their results are used, so a
    // partly read record never reaches the caller.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return TextMessageBroadcastRecipients(userIdsToSendTo, isSendToAllUsers, roomIdsToSendTo, isSendToAllRooms);
}

QString TextMessageBroadcastRecipients::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.appendInt64List("m_userIdsToSendTo", m_userIdsToSendTo);
    builder.add("m_isSendToAllUsers", m_isSendToAllUsers);
    builder.appendInt64List("m_roomIdsToSendTo", m_roomIdsToSendTo);
    builder.add("m_isSendToAllRooms", m_isSendToAllRooms);
    return builder.toString();
}
