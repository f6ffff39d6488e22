#pragma once

// Server to every session of the room's members: a new text message, whole, in its single-message
// form. Two elements on the wire, the second always empty and never read, so a list of one reads.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/TextMessage.h>

namespace client_server_protocol
{
class TextMessageCreatedEvent : public NetworkMessage
{
public:
    TextMessageCreatedEvent();
    explicit TextMessageCreatedEvent(const TextMessage& textMessage);

    const TextMessage& textMessage() const { return m_textMessage; }

    static TextMessageCreatedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    TextMessage m_textMessage;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessageCreatedEvent)
}
