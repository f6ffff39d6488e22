/*
 * Reads a text message by id, lets the caller's function change it, stamps it and hands it to the
 * text-message engine once, so that the change and its stamp are stored in one update.
 */
#include "updateTextMessageProperty.h"

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/TextMessage.h>

#include <QDateTime>

namespace network_message_processor_impl
{
client_server_protocol::ResponseError updateTextMessageProperty(KorvelServer* server, qint64 textMessageId,
                                                                qint64 requesterUserId, const QString& notFoundText,
                                                                TextMessageStamp stamp,
                                                                const std::function<void(TextMessage&)>& change)
{
    TextMessageEngine* textMessages = server->engine()->textMessageEngine();
    TextMessage textMessage = textMessages->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return client_server_protocol::ResponseError::commonError(notFoundText);
    // Runs before the stamp, so a last-modified time set by the function itself would be
    // overwritten in the LastModifiedOnly case.
    change(textMessage);
    if (stamp == TextMessageStamp::ReadByRequester)
        textMessage.markAsReadBy(requesterUserId);
    else
        textMessage.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    textMessages->updateTextMessage(textMessage);
    return client_server_protocol::ResponseError();
}

// Fits the notFoundText parameter above: id 777 gives "TextMessage not found by
// textMessageId=777".
QString textMessageNotFoundWithoutFullStop(qint64 textMessageId)
{
    return QStringLiteral("TextMessage not found by textMessageId=") + QString::number(textMessageId);
}
}
