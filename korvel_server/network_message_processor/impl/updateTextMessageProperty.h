#pragma once

// The one shape of the handlers that change a property of an existing text message: read it,
// change a copy, stamp it and write it back through the text-message engine, which announces the
// update. Main thread only.

#include <client_server_protocol/src/ResponseError.h>

#include <QString>

#include <functional>

class KorvelServer;
class TextMessage;

namespace network_message_processor_impl
{
enum class TextMessageStamp
{
    // TextMessage::markAsReadBy the requester: last-modified and its read time become now.
    ReadByRequester,
    // Only the last-modified time becomes now.
    LastModifiedOnly,
};

// NoError after the write; CommonError `notFoundText` when there is no such message, and nothing
// is written.
client_server_protocol::ResponseError updateTextMessageProperty(KorvelServer* server, qint64 textMessageId,
                                                                qint64 requesterUserId, const QString& notFoundText,
                                                                TextMessageStamp stamp,
                                                                const std::function<void(TextMessage&)>& change);

// "TextMessage not found by textMessageId=" + id, without a full stop, as the property handlers
// other than the reaction's answer.
QString textMessageNotFoundWithoutFullStop(qint64 textMessageId);
}
