#pragma once

// Replaces the type, markup, text and properties of an existing text message. A type or markup
// number outside its table reads as the fallback and marks the request (OutOfTableEnumeration.h).

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageType.h>

namespace client_server_protocol
{
class UpdateTextMessageRequest : public Request, public OutOfTableEnumerationMark
{
public:
    UpdateTextMessageRequest();
    UpdateTextMessageRequest(int requestId, qint64 textMessageId, TextMessageType textMessageType,
                             TextMarkupType textMarkupType, const QString& text, const QByteArray& properties);

    qint64 textMessageId() const { return m_textMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString& text() const { return m_text; }
    const QByteArray& properties() const { return m_properties; }

    // By index, all six elements; the enumerations are converted last.
    static UpdateTextMessageRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_textMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    QByteArray m_properties;
};

KORVEL_NETWORK_MESSAGE_CLASS(UpdateTextMessageRequest)
}
