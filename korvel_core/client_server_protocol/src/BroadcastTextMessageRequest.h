#pragma once

// One text message for several users and rooms at once. Recipient bytes that do not read leave the
// request valid with null recipients (after the recipients' own line); request processing sends a
// request with null recipients to nobody. A type or markup number outside its table reads as the
// fallback and marks the request (OutOfTableEnumeration.h).

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>

#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageBroadcastRecipients.h>
#include <persistent_data_entities/TextMessageType.h>

namespace client_server_protocol
{
class BroadcastTextMessageRequest : public Request, public OutOfTableEnumerationMark
{
public:
    BroadcastTextMessageRequest() : Request(NetworkMessageType::BroadcastTextMessageRequest) {}
    BroadcastTextMessageRequest(int requestId, const TextMessageBroadcastRecipients& recipients,
                                TextMessageType textMessageType, TextMarkupType textMarkupType, const QString& text,
                                const QByteArray& properties)
        : Request(NetworkMessageType::BroadcastTextMessageRequest, requestId)
        , m_recipients(recipients)
        , m_textMessageType(textMessageType)
        , m_textMarkupType(textMarkupType)
        , m_text(text)
        , m_properties(properties)
    {
    }

    const TextMessageBroadcastRecipients& recipients() const { return m_recipients; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString& text() const { return m_text; }
    const QByteArray& properties() const { return m_properties; }

    // In sequence, all six elements; the recipients and enumerations are decoded after every read.
    static BroadcastTextMessageRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    TextMessageBroadcastRecipients m_recipients;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    QByteArray m_properties;
};

#define KORVEL_FIELDS_BroadcastTextMessageResponse(F)
KORVEL_RESPONSE_CLASS(BroadcastTextMessageResponse)

KORVEL_NETWORK_MESSAGE_CLASS(BroadcastTextMessageRequest)
}
