#pragma once

// Posts a text message into a room, at the top level or as a reply under a top-level message. The
// properties travel as their bytes and are read only when the message is stored. A type or markup
// number outside its table reads as "Regular" or "TextPlain" and marks the request
// (OutOfTableEnumeration.h), so that request processing refuses it instead of posting the fallback.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageType.h>

namespace client_server_protocol
{
class CreateTextMessageRequest : public Request, public OutOfTableEnumerationMark
{
public:
    CreateTextMessageRequest();
    // The HTTP API posts with request id 0; a comment names the commented message as its parent.
    CreateTextMessageRequest(int requestId, qint64 roomId, qint64 parentTextMessageId, TextMessageType textMessageType,
                             TextMarkupType textMarkupType, const QString& text, const QByteArray& properties);

    qint64 roomId() const { return m_roomId; }
    // 0 for a top-level message.
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString& text() const { return m_text; }
    // The TextMessageProperties bytes as they came.
    const QByteArray& properties() const { return m_properties; }

    // By index, all seven elements with their exact tags; the enumerations are converted last.
    static CreateTextMessageRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    QByteArray m_properties;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreateTextMessageRequest)
}
