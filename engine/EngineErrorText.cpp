/*
 * Builds each error sentence from a fixed prefix and decimal ids. Texts with one id go through
 * withId, which adds the full stop; the membership text carries two ids and is joined by itself.
 * Nothing is looked up here, so the caller must already know that the error applies.
 */
#include <engine/EngineErrorText.h>

namespace
{
QString withId(const char* prefix, qint64 id)
{
    // The prefix is read as Latin-1 up to its terminating zero and must end with "=": room 42
    // gives "Room not found by roomId=42."
    return QLatin1String(prefix) + QString::number(id) + QLatin1Char('.');
}
}

namespace EngineErrorText
{
QString attachmentNotFound(qint64 attachmentId)
{
    return withId("Attachment not found by attachmentId=", attachmentId);
}

QString roomNotFound(qint64 roomId)
{
    return withId("Room not found by roomId=", roomId);
}

QString textMessageAlreadyExists(qint64 textMessageId)
{
    return withId("TextMessage already exists with textMessageId=", textMessageId);
}

QString textMessageNotFound(qint64 textMessageId)
{
    return withId("TextMessage not found by textMessageId=", textMessageId);
}

QString topLevelTextMessageExpected(qint64 textMessageId)
{
    return withId("Top level TextMessage expected by textMessageId=", textMessageId);
}

QString userNotFound(qint64 userId)
{
    return withId("User not found by userId=", userId);
}

QString userToRoomRelationNotFound(qint64 userId, qint64 roomId)
{
    // The user comes first: user 7 and room 12 give "userId=7 and roomId=12." Both are qint64, so
    // swapped arguments would still compile.
    return QStringLiteral("UserToRoomRelation not found by userId=") + QString::number(userId)
           + QStringLiteral(" and roomId=") + QString::number(roomId) + QLatin1Char('.');
}
}
