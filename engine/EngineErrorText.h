#pragma once

// The error texts that the sub-engines log and that request processing, the web API and the
// server core put into error responses, so clients see them verbatim. Ids are written in decimal
// (with a minus sign when negative); every text ends with a full stop. Stateless; any thread.

#include <QString>
#include <QtGlobal>

namespace EngineErrorText
{
QString attachmentNotFound(qint64 attachmentId);
QString roomNotFound(qint64 roomId);
QString textMessageAlreadyExists(qint64 textMessageId);
QString textMessageNotFound(qint64 textMessageId);
QString topLevelTextMessageExpected(qint64 textMessageId);
QString userNotFound(qint64 userId);
QString userToRoomRelationNotFound(qint64 userId, qint64 roomId);
}
